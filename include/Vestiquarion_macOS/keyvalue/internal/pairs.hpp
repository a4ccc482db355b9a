#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Writing keys and values as pair texts, and joining pairs.

#include <charconv>
#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/keyvalue/internal/standard_map.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::internal {

using platform::unicode::isASCII;

template <class T>
concept PlainText = std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>;

template <class T>
concept PlainInteger = std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>;

// Appends the value's standard description, without a temporary string for text and integers.
// Text is appended as it is, even when ill-formed: see joinPairs.
template <class T>
void appendUnchecked(std::string& out, const T& value) {
  if constexpr (PlainText<T>) {
    out.append(std::string_view(value));
  } else if constexpr (PlainInteger<T>) {
    // Written in place: room for the longest number of the type, then cut back to the digits
    // written. Cutting back stays inline, and growing seldom moves the text, so this costs one call
    // where a copy from a buffer on the stack costs two.
    constexpr std::size_t kLongest = std::numeric_limits<T>::digits10 + 2;
    const std::size_t size = out.size();
    out.resize(size + kLongest);
    char* const start = out.data();
    out.resize(static_cast<std::size_t>(std::to_chars(start + size, start + size + kLongest, value).ptr - start));
  } else {
    out += describe(value);
  }
}

// Appends the value's standard description, repairing ill-formed text.
template <class T>
void appendDescribed(std::string& out, const T& value) {
  if constexpr (PlainText<T>) {
    const std::string_view text(value);
    if (isASCII(text) || platform::utf8::isWellFormed(text)) {
      out.append(text);
    } else {
      out += platform::utf8::repaired(text);
    }
  } else {
    appendUnchecked(out, value);
  }
}

// Appends a literal; one character as a single push_back, which stays inline.
template <std::size_t N>
void appendLiteral(std::string& out, const char (&literal)[N]) {
  if constexpr (N == 2) {
    out.push_back(literal[0]);
  } else if constexpr (N > 2) {
    out.append(literal, N - 1);
  }
}

// The two ways of writing and joining pairs: key=value&… and key="value", ….
struct QueryForm {
  static constexpr char kMiddle[] = "=";
  static constexpr char kEnd[] = "";
  static constexpr char kJoiner[] = "&";
};
struct HeaderForm {
  static constexpr char kMiddle[] = "=\"";
  static constexpr char kEnd[] = "\"";
  static constexpr char kJoiner[] = ", ";
};

template <class Form, class K, class V>
void appendPair(std::string& out, const K& key, const V& value) {
  appendDescribed(out, key);
  appendLiteral(out, Form::kMiddle);
  appendDescribed(out, value);
  appendLiteral(out, Form::kEnd);
}

template <class Form, class K>
[[nodiscard]] std::string pairWithValue(const K& key, const auto* value) {
  std::string pair;
  if (value) {
    appendPair<Form>(pair, key, *value);
  } else {
    appendPair<Form>(pair, key, std::string_view());
  }
  return pair;
}

template <class Entry>
[[nodiscard]] const Entry& entryOf(const Entry& entry) noexcept {
  return entry;
}
template <class Entry>
[[nodiscard]] const Entry& entryOf(const Entry* entry) noexcept {
  return *entry;
}

// The function of mapA and mapB, holding its own copy of the map.
template <class Form, StandardMap Map>
[[nodiscard]] std::function<std::string(const typename Map::key_type&)> pairFunction(const Map& map) {
  return [held = std::make_shared<const Map>(map)](const typename Map::key_type& key) {
    const auto found = held->find(key);
    return pairWithValue<Form>(key, found == held->end() ? nullptr : &found->second);
  };
}

struct JoinedText {
  std::string text;
  bool isASCII;
};

// The pair texts of the entries (key and value pairs, or pointers to them), joined. The pieces are
// appended unchecked and the whole text is checked once: every key and value stands between ASCII
// separators, which no UTF-8 sequence spans, so the joined text is well-formed exactly when each
// piece is. Only when it is not is it built again, repairing each piece.
template <class Form, class Entries>
[[nodiscard]] JoinedText joinPairs(const Entries& entries) {
  JoinedText joined{{}, true};
  std::string& text = joined.text;
  const auto build = [&](auto append) {
    bool first = true;
    for (const auto& element : entries) {
      const auto& [key, value] = entryOf(element);
      if (!first) appendLiteral(text, Form::kJoiner);
      first = false;
      append(key);
      appendLiteral(text, Form::kMiddle);
      append(value);
      appendLiteral(text, Form::kEnd);
    }
  };
  build([&text](const auto& piece) { appendUnchecked(text, piece); });
  joined.isASCII = platform::unicode::isASCII(text);
  if (!joined.isASCII && !platform::utf8::isWellFormed(text)) {
    text.clear();
    build([&text](const auto& piece) { appendDescribed(text, piece); });
  }
  return joined;
}

}  // namespace Vestiquarion_macOS::internal
