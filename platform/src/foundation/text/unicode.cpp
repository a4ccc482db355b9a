#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <new>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform::unicode {

namespace {

const icu::Normalizer2* nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? normalizer : nullptr;
}

int compareBytes(std::string_view a, std::string_view b) noexcept {
  // UTF-8 byte order is code point order.
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

std::string canonicalForm(std::string_view text) {
  if (isASCII(text)) return std::string(text);
  const std::string wellFormed = utf8::repaired(text);
  // Without ICU's tables (which it fails to load only for lack of memory) no form is canonical:
  // the text as it is would be taken for its own canonical form, and kept in indexes as such.
  const icu::Normalizer2* normalizer = nfc();
  if (normalizer == nullptr) throw std::bad_alloc();
  std::string normalized;
  normalized.reserve(wellFormed.size());
  icu::StringByteSink<std::string> sink(&normalized);
  UErrorCode status = U_ZERO_ERROR;
  normalizer->normalizeUTF8(0, icu::StringPiece(wellFormed.data(), static_cast<int32_t>(wellFormed.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  return normalized;
}

int canonicalCompare(std::string_view a, std::string_view b) {
  if (isASCII(a) && isASCII(b)) return compareBytes(a, b);
  return compareBytes(canonicalForm(a), canonicalForm(b));
}

}  // namespace Vestiquarion_macOS::platform::unicode
