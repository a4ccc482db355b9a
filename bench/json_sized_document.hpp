#pragma once

// A JSON document of about any size made of one kind of record (numbers, short and long texts,
// literals, a nested list), so that the time and memory of reading it can be compared across sizes
// with the shape held fixed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>

// An array of records `size` bytes long (at least the empty array's two bytes), made once per size;
// the last record is followed by blanks up to the size. Any thread may ask.
inline const std::string& sizedJSONDocument(std::size_t size) {
  static std::mutex mutex;
  static auto* const documents = new std::map<std::size_t, std::string>();
  const std::lock_guard lock(mutex);
  auto [entry, added] = documents->try_emplace(size);
  if (!added) return entry->second;
  std::string& text = entry->second;
  text.reserve(size);
  std::mt19937_64 random(size);
  const char* const words[] = {"river", "amber", "quiet", "lantern", "north", "copper", "meadow", "signal"};
  std::string record;
  text = "[";
  for (std::uint64_t n = 0;; ++n) {
    record = n == 0 ? "{\"id\":" : ",{\"id\":";
    record += std::to_string(random() % 100000000);
    record += ",\"name\":\"user_" + std::to_string(random() % 5000) + "\",\"text\":\"";
    for (int w = 0; w < 12; ++w) {
      if (w != 0) record += ' ';
      record += words[random() % 8];
    }
    record += "\",\"score\":" + std::to_string(static_cast<double>(random() % 100000) / 64);
    record += ",\"tags\":[\"" + std::string(words[random() % 8]) + "\",\"" + words[random() % 8] + "\"]";
    record += random() % 2 != 0 ? ",\"active\":true" : ",\"active\":false";
    record += ",\"parent\":null}";
    if (text.size() + record.size() + 1 > size) break;
    text += record;
  }
  text += "]";
  if (text.size() < size) text.append(size - text.size(), ' ');
  return text;
}
