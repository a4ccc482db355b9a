#pragma once

// JSON documents of one shape each, made once per process and shared by the reading and writing
// benchmarks: many decimals (like canada.json), one object of 100,000 keys, an array of 1,000,000
// integers, arrays nested 400 deep, and 100,000 texts with escapes and other scripts.
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "bench_support.hpp"

namespace json_shapes {

inline std::string decimals() {
  std::mt19937_64 random(8259);
  std::uniform_real_distribution<double> coordinate(-180, 180);
  std::string text = "[";
  for (int i = 0; i < 200000; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(coordinate(random));
    text += "123456789";  // 15 significant digits and more, as in surveyed coordinates
  }
  return text + "]";
}

inline std::string wideObject() {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i) {
    if (i != 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

inline std::string integers() {
  std::string text = "[";
  for (int i = 0; i < 1000000; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(std::int64_t{i} * 7919 % 1000003);
  }
  return text + "]";
}

inline std::string deep() { return std::string(400, '[') + "1" + std::string(400, ']'); }

// Texts of 20 to 80 characters, mostly plain, some with a quote, a backslash, a tab or a line
// feed to escape, and some in other scripts.
inline std::string texts() {
  static constexpr const char* kPieces[] = {"plain words ", "more text ", "\\\"quoted\\\" ", "back\\\\slash ",
                                            "tab\\t ", "line\\n ", "\u00e9t\u00e9 ", "\u65e5\u672c\u8a9e "};
  std::mt19937 random(4111);
  std::uniform_int_distribution<int> piece(0, 15);
  std::uniform_int_distribution<int> length(2, 8);
  std::string text = "[";
  for (int i = 0; i < 100000; ++i) {
    if (i != 0) text += ',';
    text += '"';
    for (int n = length(random); n > 0; --n) {
      const int which = piece(random);
      text += kPieces[which < 8 ? which : which % 2];
    }
    text += '"';
  }
  return text + "]";
}

// The text of the shape named "decimals", "wide_object", "integers", "deep" or "texts"; empty for
// any other name. Any thread may ask.
inline const std::string& shape(const std::string& name) {
  static std::mutex mutex;
  static auto* const made = new std::map<std::string, std::string>();
  std::lock_guard lock(mutex);
  auto [entry, added] = made->try_emplace(name);
  if (added) {
    if (name == "decimals") entry->second = decimals();
    if (name == "wide_object") entry->second = wideObject();
    if (name == "integers") entry->second = integers();
    if (name == "deep") entry->second = deep();
    if (name == "texts") entry->second = texts();
  }
  return entry->second;
}

// A document of data/json/ by its file name ("twitter.json"), or a shape by its name.
inline const std::string& documentOrShape(const std::string& name) {
  return name.ends_with(".json") ? jsonDocument(name) : shape(name);
}

}  // namespace json_shapes
