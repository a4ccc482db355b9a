#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/json/simdjson_kernel.hpp"

namespace Vestiquarion_macOS::platform::utf8 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// For a lead byte: the sequence length and the range its second byte must fall in (which rules
// out overlong forms, surrogates and code points above U+10FFFF); length 0 for a byte that can
// never start a sequence.
struct Lead {
  int length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

Lead leadOf(unsigned char byte) noexcept {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// The check a byte at a time, for when simdjson's kernel cannot be made (memory is short).
bool isWellFormedByteByByte(std::string_view bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    const Lead lead = leadOf(byte);
    const auto length = static_cast<std::size_t>(lead.length);
    if (length == 0 || bytes.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < lead.secondLow || second > lead.secondHigh) return false;
    for (std::size_t j = 2; j < length; ++j) {
      if (!isContinuation(static_cast<unsigned char>(bytes[i + j]))) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

bool isWellFormed(std::string_view bytes) noexcept {
  if (const simdjson::implementation* kernel = internal::simdjsonKernel()) {
    return kernel->validate_utf8(bytes.data(), bytes.size());
  }
  return isWellFormedByteByByte(bytes);
}

std::string repaired(std::string_view bytes) {
  if (isWellFormed(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      text += static_cast<char>(byte);
      ++i;
      continue;
    }
    Lead lead = leadOf(byte);
    // The longest valid prefix of a sequence is one maximal subpart: it becomes one U+FFFD.
    std::size_t valid = 1;
    if (lead.length != 0 && i + 1 < bytes.size()) {
      auto second = static_cast<unsigned char>(bytes[i + 1]);
      if (second >= lead.secondLow && second <= lead.secondHigh) {
        valid = 2;
        while (valid < static_cast<std::size_t>(lead.length) && i + valid < bytes.size() &&
               isContinuation(static_cast<unsigned char>(bytes[i + valid]))) {
          ++valid;
        }
      }
    }
    if (lead.length != 0 && valid == static_cast<std::size_t>(lead.length)) {
      text.append(bytes.substr(i, valid));
    } else {
      text += kReplacement;
    }
    i += valid;
  }
  return text;
}

// Every byte that starts a character counts one code unit, and the lead byte of a four-byte sequence
// one more (its character takes a surrogate pair): a sum over the bytes with no branch, which the
// SSE2 loop takes 16 bytes at a time. Its per-byte counters add at most 2 per step, so they are
// summed up every 127 steps, before they can overflow.
std::size_t utf16Length(std::string_view wellFormed) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(wellFormed.data());
  const std::size_t size = wellFormed.size();
  std::size_t units = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));
  const __m128i firstFourByteLead = _mm_set1_epi8(static_cast<char>(0xF0));
  while (size - i >= 16) {
    __m128i counts = _mm_setzero_si128();
    const std::size_t steps = std::min<std::size_t>((size - i) / 16, 127);
    for (std::size_t step = 0; step < steps; ++step, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      // As signed bytes, ASCII and lead bytes are greater than 0xBF (-65) and continuations are not.
      const __m128i starts = _mm_cmpgt_epi8(block, lastContinuation);
      const __m128i fourByteLeads = _mm_cmpeq_epi8(_mm_max_epu8(block, firstFourByteLead), block);
      // The comparisons give -1 where they hold.
      counts = _mm_sub_epi8(_mm_sub_epi8(counts, starts), fourByteLeads);
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    units += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < size; ++i) {
    units += static_cast<std::size_t>(!isContinuation(bytes[i])) + static_cast<std::size_t>(bytes[i] >= 0xF0);
  }
  return units;
}

}  // namespace Vestiquarion_macOS::platform::utf8
