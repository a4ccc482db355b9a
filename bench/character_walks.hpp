#pragma once

// The peers' walks over characters, shared by the substring benchmarks and the first-use program:
// ICU's character break iterator over UTF-8 text, and utf8proc's grapheme breaks over the decoded
// code points.
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace character_walks {

// The root locale's character break iterator, or null when ICU cannot make one.
inline std::unique_ptr<icu::BreakIterator> characterIterator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  return U_SUCCESS(status) ? std::move(iterator) : nullptr;
}

// Characters [location, location + length) found by walking the iterator from the start.
inline std::optional<std::string> icuSubstring(icu::BreakIterator& iterator, const std::string& text,
                                               std::int64_t location, std::int64_t length) {
  UText utext = UTEXT_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  iterator.setText(&utext, status);
  std::int32_t start = iterator.first();
  for (std::int64_t i = 0; i < location && start != icu::BreakIterator::DONE; ++i) start = iterator.next();
  std::int32_t end = start;
  for (std::int64_t i = 0; i < length && end != icu::BreakIterator::DONE; ++i) end = iterator.next();
  utext_close(&utext);
  if (U_FAILURE(status) || end == icu::BreakIterator::DONE) return std::nullopt;
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Characters [location, location + length) found by utf8proc, code point by code point.
inline std::optional<std::string> utf8procSubstring(const std::string& text, std::int64_t location,
                                                    std::int64_t length) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = -1;
  std::int64_t characters = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  bool started = location == 0;
  utf8proc_ssize_t at = 0;
  while (at < size) {
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t step = utf8proc_iterate(bytes + at, size - at, &code);
    if (step <= 0) return std::nullopt;
    if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, code, &state)) {
      ++characters;
      if (characters == location) {
        start = static_cast<std::size_t>(at);
        started = true;
      }
      if (characters == location + length) {
        end = static_cast<std::size_t>(at);
        return text.substr(start, end - start);
      }
    }
    previous = code;
    at += step;
  }
  if (previous >= 0) ++characters;
  if (!started || characters < location + length) return std::nullopt;
  return text.substr(start);
}

}  // namespace character_walks
