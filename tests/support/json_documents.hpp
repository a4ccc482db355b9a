#pragma once

// The JSON texts that the tests which compare ways of reading run over.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_trees.hpp"

// The texts of the folder's .json files whose names start with `prefix`, in the order of their names.
inline std::vector<std::string> jsonFilesIn(const std::filesystem::path& folder, std::string_view prefix) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix) && entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// Texts that every way of reading takes: the conformance suite's accepted texts, the sample
// documents, and 3000 random ones (every fifth with a scalar at the top).
inline std::vector<std::string> acceptedJSONDocuments() {
  std::vector<std::string> texts = jsonFilesIn(VESTIQUARION_DATA_DIR "/JSONTestSuite/test_parsing", "y_");
  const std::vector<std::string> samples = jsonFilesIn(VESTIQUARION_DATA_DIR "/json", "");
  texts.insert(texts.end(), samples.begin(), samples.end());
  RandomJSON random(20261224);
  for (int i = 0; i < 3000; ++i) texts.push_back(random.document(i % 5 == 0));
  return texts;
}
