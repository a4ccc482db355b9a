#pragma once

// The reference for character boundaries: a plain walk of ICU's break iterator over the whole text.

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Every character boundary of well-formed text, from 0 to its size; empty when ICU fails.
inline std::vector<std::size_t> icuBoundaries(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  std::vector<std::size_t> boundaries;
  if (U_SUCCESS(status)) iterator->setText(&utext, status);
  if (U_SUCCESS(status)) {
    for (std::int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
      boundaries.push_back(static_cast<std::size_t>(b));
    }
  }
  iterator.reset();
  utext_close(&utext);
  return boundaries;
}
