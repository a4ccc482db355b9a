#include "Vestiquarion_macOS/text/percent_encoding.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESTIQUARION_X86 1
#endif

namespace Vestiquarion_macOS {

namespace {

// What each byte of well-formed UTF-8 becomes: itself (size 1) or its escape (size 3). Both sets
// treat all non-ASCII code points alike, so judging the bytes of a code point is judging the code
// point.
struct Replacement {
  std::array<char, 4> text;  // four bytes, so that each is written with one fixed-size copy
  std::uint32_t size;
};
using ReplacementTable = std::array<Replacement, 256>;

constexpr ReplacementTable replacementTable(std::string_view kept, bool keepOthers, bool keepNonASCII) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  ReplacementTable table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const bool listed = kept.find(static_cast<char>(byte)) != std::string_view::npos;
    const bool keep = byte < 0x80 ? listed != keepOthers : keepNonASCII;
    if (keep) {
      table[byte] = {{static_cast<char>(byte), 0, 0, 0}, 1};
    } else {
      table[byte] = {{'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F], 0}, 3};
    }
  }
  return table;
}

// Every character but the 19 listed.
constexpr ReplacementTable kURLTable = replacementTable("!*'();:@&=+$,/?%#[]", true, true);
// Only the 66 listed.
constexpr ReplacementTable kOAuthTable =
    replacementTable("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-._~", false, false);

// The set of bytes a table escapes, as two 16-entry tables for SSSE3's byte shuffle: a byte is in
// the set when the entries for its low and for its high nibble share a bit (one bit per high nibble
// that has members). The sets here have members under at most eight high nibbles, or their
// complement has (`complement`: the bytes whose entries share no bit are the escaped ones).
struct NibbleSet {
  std::array<std::uint8_t, 16> low;
  std::array<std::uint8_t, 16> high;
  bool complement;
};

constexpr NibbleSet nibbleSet(const ReplacementTable& table, bool complement) {
  NibbleSet set{};
  set.complement = complement;
  std::uint8_t nextBit = 1;
  for (std::size_t high = 0; high < 16; ++high) {
    for (std::size_t low = 0; low < 16; ++low) {
      const bool escaped = table[high << 4 | low].size == 3;
      if (escaped == complement) continue;
      if (set.high[high] == 0) {
        set.high[high] = nextBit;
        nextBit = static_cast<std::uint8_t>(nextBit << 1);
      }
      set.low[low] |= set.high[high];
    }
  }
  return set;
}

// Whether the set escapes exactly the bytes the table escapes (it cannot when more than eight high
// nibbles would need a bit).
constexpr bool escapesAsTable(const NibbleSet& set, const ReplacementTable& table) {
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const bool shared = (set.low[byte & 0x0F] & set.high[byte >> 4]) != 0;
    if ((shared != set.complement) != (table[byte].size == 3)) return false;
  }
  return true;
}

constexpr NibbleSet kURLSet = nibbleSet(kURLTable, false);
constexpr NibbleSet kOAuthSet = nibbleSet(kOAuthTable, true);
static_assert(escapesAsTable(kURLSet, kURLTable) && escapesAsTable(kOAuthSet, kOAuthTable));

// Writes the replacements of the bytes and returns the end. Every byte's four are written and the
// pointer moves on by its size, with no branch on the kind of byte; needs three bytes to spare.
char* replaced(const char* in, const char* end, char* out, const ReplacementTable& table) noexcept {
  for (; in != end; ++in) {
    const Replacement& replacement = table[static_cast<unsigned char>(*in)];
    std::memcpy(out, replacement.text.data(), 4);
    out += replacement.size;
  }
  return out;
}

#if defined(VESTIQUARION_X86)
// The bytes of a 16-byte block that are escaped, one bit each.
__attribute__((target("ssse3"))) inline unsigned escapedInBlock(const char* in, const NibbleSet& set) noexcept {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.low.data())), _mm_and_si128(block, nibble));
  const __m128i high = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.high.data())),
                                        _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
  const auto outside =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(low, high), _mm_setzero_si128())));
  return set.complement ? outside : outside ^ 0xFFFF;
}

__attribute__((target("ssse3,popcnt"))) std::size_t escapedCountSSSE3(std::string_view text, const NibbleSet& set,
                                                                      std::size_t& blockBytes) noexcept {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; text.size() - i >= 16; i += 16)
    count += static_cast<std::size_t>(__builtin_popcount(escapedInBlock(text.data() + i, set)));
  blockBytes = i;
  return count;
}

// Blocks without a byte to escape are copied whole. Needs 16 bytes to spare.
__attribute__((target("ssse3"))) char* encodedBlocksSSSE3(const char*& in, const char* end, char* out,
                                                          const ReplacementTable& table,
                                                          const NibbleSet& set) noexcept {
  for (; end - in >= 16; in += 16) {
    if (escapedInBlock(in, set) == 0) {
      std::memcpy(out, in, 16);
      out += 16;
    } else {
      out = replaced(in, in + 16, out, table);
    }
  }
  return out;
}
#endif

std::string percentEncoded(std::string_view wellFormed, const ReplacementTable& table, const NibbleSet& set) {
  std::size_t escapes = 0;
  std::size_t counted = 0;
#if defined(VESTIQUARION_X86)
  const bool blocks = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  if (blocks) escapes = escapedCountSSSE3(wellFormed, set, counted);
#else
  (void)set;
#endif
  for (const char c : wellFormed.substr(counted)) escapes += table[static_cast<unsigned char>(c)].size == 3;
  // Nothing to escape, the usual case for most text: the text itself.
  if (escapes == 0) return std::string(wellFormed);
  const std::size_t size = wellFormed.size() + 2 * escapes;
  std::string encoded(size + 16, '\0');
  const char* in = wellFormed.data();
  const char* const end = in + wellFormed.size();
  char* out = encoded.data();
#if defined(VESTIQUARION_X86)
  if (blocks) out = encodedBlocksSSSE3(in, end, out, table, set);
#endif
  replaced(in, end, out, table);
  encoded.resize(size);
  return encoded;
}

std::string percentEncodedText(std::string_view text, const ReplacementTable& table, const NibbleSet& set) {
  return platform::utf8::withWellFormed(
      text, [&](std::string_view wellFormed) { return percentEncoded(wellFormed, table, set); });
}

}  // namespace

std::string urlEscaped(std::string_view text) { return percentEncodedText(text, kURLTable, kURLSet); }

std::string encodedForOAuth(std::string_view text) { return percentEncodedText(text, kOAuthTable, kOAuthSet); }

}  // namespace Vestiquarion_macOS
