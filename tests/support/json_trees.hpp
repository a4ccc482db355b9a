#pragma once

// Trees read from JSON compared exactly, and random JSON texts to read.

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

namespace vq = Vestiquarion_macOS;

// Where the two trees first differ ("" when they are the same): the same class at every place,
// numbers of the same kind, C type and bits, strings of the same bytes, dictionary entries and
// array items in the same order, and every key found by lookup. Stricter than isEqual, which takes
// 1, 1.0 and true as equal and ignores the order of keys. Trees deeper than `depthLeft` are
// reported as different.
inline std::string treeDifference(const vq::platform::NSObject* a, const vq::platform::NSObject* b,
                                  std::string path = "$", int depthLeft = 600) {
  using namespace Vestiquarion_macOS::platform;
  if (a == nullptr || b == nullptr) return a == b ? "" : path + ": nil on one side";
  if (depthLeft == 0) return path + ": too deep";
  if (a->getClass() != b->getClass()) {
    return path + ": " + std::string(class_getName(a->getClass())) + " against " +
           std::string(class_getName(b->getClass()));
  }
  if (const auto* number = dynamic_cast<const NSNumber*>(a)) {
    const auto* other = static_cast<const NSNumber*>(b);
    if (number->kind() != other->kind() || std::strcmp(number->objCType(), other->objCType()) != 0) {
      return path + ": number of kind " + number->objCType() + " against " + other->objCType();
    }
    const bool same =
        number->kind() == NSNumber::Kind::floating
            ? std::bit_cast<std::uint64_t>(number->doubleValue()) == std::bit_cast<std::uint64_t>(other->doubleValue())
            : number->unsignedLongLongValue() == other->unsignedLongLongValue() &&
                  number->longLongValue() == other->longLongValue();
    return same ? "" : path + ": " + number->description() + " against " + other->description();
  }
  if (const auto* text = dynamic_cast<const NSString*>(a)) {
    const auto* other = static_cast<const NSString*>(b);
    return text->view() == other->view() ? "" : path + ": \"" + text->str() + "\" against \"" + other->str() + "\"";
  }
  if (const auto* array = dynamic_cast<const NSArray*>(a)) {
    const auto* other = static_cast<const NSArray*>(b);
    if (array->count() != other->count()) {
      return path + ": " + std::to_string(array->count()) + " items against " + std::to_string(other->count());
    }
    for (std::size_t i = 0; i < array->count(); ++i) {
      std::string found = treeDifference(array->objects()[i].get(), other->objects()[i].get(),
                                         path + "[" + std::to_string(i) + "]", depthLeft - 1);
      if (!found.empty()) return found;
    }
    return "";
  }
  if (const auto* dictionary = dynamic_cast<const NSDictionary*>(a)) {
    const auto* other = static_cast<const NSDictionary*>(b);
    if (dictionary->count() != other->count()) {
      return path + ": " + std::to_string(dictionary->count()) + " entries against " + std::to_string(other->count());
    }
    const auto entries = dictionary->entries();
    const auto otherEntries = other->entries();
    if (entries.size() != dictionary->count() || otherEntries.size() != other->count()) {
      return path + ": entries() and count() disagree";
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string at = path + "{" + std::to_string(i) + "}";
      // Looking a key up must find its entry, whichever way the dictionary indexes its keys.
      if (dictionary->objectForKey(entries[i].first).get() != entries[i].second.get() ||
          other->objectForKey(otherEntries[i].first).get() != otherEntries[i].second.get()) {
        return at + ": a lookup of the key misses its entry";
      }
      std::string found = treeDifference(entries[i].first.get(), otherEntries[i].first.get(), at, depthLeft - 1);
      if (found.empty()) {
        found = treeDifference(entries[i].second.get(), otherEntries[i].second.get(), at, depthLeft - 1);
      }
      if (!found.empty()) return found;
    }
    return "";
  }
  return a == b || a->isEqual(b) ? "" : path + ": unequal " + a->description();
}

// Random JSON texts of every kind of value the reader builds, with the edge cases of its fast
// paths: integers at the edges of 64 bits, -0, long decimals, escapes and text beyond ASCII, keys
// repeated within an object and shared between objects, objects of more than eight keys, keys
// beyond 64 bytes, and strings, arrays and objects too large to be placed with the small objects.
class RandomJSON {
 public:
  explicit RandomJSON(std::uint64_t seed) : random_(seed) {}

  // A text whose top level is an object or an array (or any value when `anyTop`).
  std::string document(bool anyTop = false) {
    std::string text;
    // Most documents are small; a few hold containers or strings too large to be placed.
    budget_ = chance(8) ? 40000 : 3000;
    if (anyTop) {
      value(text, 0);
    } else if (chance(2)) {
      object(text, 0);
    } else {
      array(text, 0);
    }
    return text;
  }

 private:
  static constexpr int kDeepest = 6;

  bool chance(unsigned oneIn) { return random_() % oneIn == 0; }
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }

  void value(std::string& text, int depth) {
    const std::size_t choice = below(depth >= kDeepest || text.size() > budget_ ? 6 : 9);
    switch (choice) {
      case 0:
      case 1:
        string(text);
        return;
      case 2:
      case 3:
        number(text);
        return;
      case 4:
        text += chance(2) ? "true" : "false";
        return;
      case 5:
        text += "null";
        return;
      case 6:
      case 7:
        object(text, depth + 1);
        return;
      default:
        array(text, depth + 1);
        return;
    }
  }

  void number(std::string& text) {
    static constexpr const char* kEdges[] = {
        "0", "-0", "1", "-1", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
        "18446744073709551615", "-9223372036854775807", "4294967296", "0.0", "-0.0", "1e308", "-1e308",
        "5e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "1.0000000000000000000",
        "0.99999999999999999999", "1.234567890123456789e10", "1000000000000000000000.0", "1E2", "1e-2",
        "123456789012345678", "-123.456e-7"};
    switch (below(4)) {
      case 0:
        text += kEdges[below(std::size(kEdges))];
        return;
      case 1:
        text += std::to_string(static_cast<long long>(random_()) >> below(64));
        return;
      case 2:
        text += std::to_string(below(100));
        return;
      default: {
        if (chance(3)) text += '-';
        text += std::to_string(below(100000));
        text += '.';
        const std::size_t digits = 1 + below(chance(4) ? 30 : 8);
        for (std::size_t i = 0; i < digits; ++i) text += static_cast<char>('0' + below(10));
        if (chance(3)) text += "e" + std::to_string(static_cast<int>(below(80)) - 40);
        return;
      }
    }
  }

  // A piece of string content, which reads as one or more characters.
  void piece(std::string& text) {
    static constexpr const char* kPieces[] = {
        "a", "b", "key", " ", "\\n", "\\t", "\\\"", "\\\\", "\\/", "\\u00e9", "\\u0000", "\\ud83d\\ude00",
        "\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", "\\u20AC", "x", "y", "1"};
    text += kPieces[below(std::size(kPieces))];
  }

  void stringBody(std::string& text) {
    const std::size_t kind = below(10);
    std::size_t pieces = below(6);
    if (kind == 0) pieces = 60 + below(10);                   // about 64 bytes, the longest shared
    if (kind == 1 && budget_ > 3000 && chance(4)) pieces = 4200 + below(200);  // too large to be placed
    for (std::size_t i = 0; i < pieces; ++i) piece(text);
  }

  void string(std::string& text) {
    text += '"';
    stringBody(text);
    text += '"';
  }

  void key(std::string& text) {
    static constexpr const char* kKeys[] = {"id", "name", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                            "k", "l", "\\u0061", "caf\xC3\xA9", ""};
    text += '"';
    if (chance(12)) {
      text += std::string(65 + below(4), 'k');  // beyond the longest shared key
    } else if (chance(6)) {
      stringBody(text);
    } else {
      text += kKeys[below(std::size(kKeys))];
    }
    text += '"';
  }

  void object(std::string& text, int depth) {
    std::size_t count = below(6);
    if (chance(3)) count = 9 + below(8);
    if (budget_ > 3000 && chance(10)) count = 200 + below(100);  // too large to be placed
    text += chance(4) ? "{ " : "{";
    for (std::size_t i = 0; i < count && (count > 100 || text.size() <= budget_); ++i) {
      if (i != 0) text += chance(5) ? " , " : ",";
      if (count > 100) {
        text += "\"n" + std::to_string(below(count)) + "\"";
      } else {
        key(text);
      }
      text += chance(5) ? " : " : ":";
      value(text, depth);
    }
    text += chance(4) ? " }" : "}";
  }

  void array(std::string& text, int depth) {
    std::size_t count = below(6);
    if (budget_ > 3000 && chance(10)) count = 600 + below(100);  // too large to be placed
    text += '[';
    for (std::size_t i = 0; i < count && (count > 100 || text.size() <= budget_); ++i) {
      if (i != 0) text += chance(5) ? " ,\n" : ",";
      value(text, count > 100 ? kDeepest : depth);
    }
    text += ']';
  }

  std::mt19937_64 random_;
  std::size_t budget_ = 0;
};
