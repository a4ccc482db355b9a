#pragma once

// Documents of one shape each: many decimals (like canada.json), one object of 100,000 keys, an
// array of 1,000,000 integers, and arrays nested 400 deep.

#include <cstdint>
#include <map>
#include <random>
#include <string>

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

}  // namespace json_shapes

// The document of the shape by its name: "decimals", "wide_object", "integers" or "deep"; made once.
inline const std::string& jsonShape(const std::string& name) {
  static auto* const made = new std::map<std::string, std::string>();
  auto [entry, added] = made->try_emplace(name);
  if (added) {
    if (name == "decimals") entry->second = json_shapes::decimals();
    if (name == "wide_object") entry->second = json_shapes::wideObject();
    if (name == "integers") entry->second = json_shapes::integers();
    if (name == "deep") entry->second = json_shapes::deep();
  }
  return entry->second;
}
