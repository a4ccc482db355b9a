#include "text/text_literal.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "text/hex_pairs.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESTIQUARION_X86 1
#endif

namespace Vestiquarion_macOS::internal {

namespace {

// What one read of the text finds out about it.
struct Survey {
  std::size_t apostrophes;
  bool plain;  // ASCII without NUL: well-formed, and quoted between apostrophes without further checks
};

Survey surveyedBytes(const unsigned char* bytes, std::size_t size) noexcept {
  std::size_t apostrophes = 0;
  bool plain = true;
  for (std::size_t i = 0; i < size; ++i) {
    apostrophes += bytes[i] == '\'';
    // As a signed byte, NUL and every non-ASCII byte are 0 or less.
    plain &= static_cast<signed char>(bytes[i]) > 0;
  }
  return {apostrophes, plain};
}

#if defined(VESTIQUARION_X86)
// Ones in the last 32 of its 64 bytes: 32 bytes read from `kLastLanes + n` keep the last n lanes.
alignas(64) constexpr std::array<unsigned char, 64> kLastLanes = [] {
  std::array<unsigned char, 64> lanes{};
  for (std::size_t i = 32; i < 64; ++i) lanes[i] = 0xFF;
  return lanes;
}();

// 128 bytes a step in four lanes: per-byte apostrophe counters (summed every 63 steps, before four
// lanes' worth can overflow a byte) and the least byte read as signed (0 or less for NUL and non-ASCII
// bytes). The last bytes are read as one block ending at the text's end, its lanes already read
// left out of the count.
__attribute__((target("avx2"))) Survey surveyedAVX2(const unsigned char* bytes, std::size_t size) noexcept {
  const __m256i apostrophe = _mm256_set1_epi8('\'');
  const __m256i zero = _mm256_setzero_si256();
  const auto* blocks = reinterpret_cast<const __m256i*>(bytes);
  __m256i least = _mm256_set1_epi8(1);
  std::size_t apostrophes = 0;
  std::size_t i = 0;
  const auto add = [&apostrophes](__m256i counts) __attribute__((target("avx2"))) {
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    apostrophes += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                            _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  };
  while (size - i >= 128) {
    __m256i counts[4] = {zero, zero, zero, zero};
    const std::size_t steps = std::min<std::size_t>((size - i) / 128, 63);
    for (std::size_t step = 0; step < steps; ++step, i += 128) {
      const __m256i* at = blocks + i / 32;
      const __m256i b0 = _mm256_loadu_si256(at);
      const __m256i b1 = _mm256_loadu_si256(at + 1);
      const __m256i b2 = _mm256_loadu_si256(at + 2);
      const __m256i b3 = _mm256_loadu_si256(at + 3);
      counts[0] = _mm256_sub_epi8(counts[0], _mm256_cmpeq_epi8(b0, apostrophe));
      counts[1] = _mm256_sub_epi8(counts[1], _mm256_cmpeq_epi8(b1, apostrophe));
      counts[2] = _mm256_sub_epi8(counts[2], _mm256_cmpeq_epi8(b2, apostrophe));
      counts[3] = _mm256_sub_epi8(counts[3], _mm256_cmpeq_epi8(b3, apostrophe));
      least = _mm256_min_epi8(least, _mm256_min_epi8(_mm256_min_epi8(b0, b1), _mm256_min_epi8(b2, b3)));
    }
    add(_mm256_add_epi8(_mm256_add_epi8(counts[0], counts[1]), _mm256_add_epi8(counts[2], counts[3])));
  }
  __m256i counts = zero;
  for (; size - i >= 32; i += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(block, apostrophe));
    least = _mm256_min_epi8(least, block);
  }
  if (i != size) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + size - 32));
    const __m256i unread = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLastLanes.data() + (size - i)));
    counts = _mm256_sub_epi8(counts, _mm256_and_si256(_mm256_cmpeq_epi8(block, apostrophe), unread));
    least = _mm256_min_epi8(least, block);
  }
  add(counts);
  return {apostrophes, _mm256_movemask_epi8(_mm256_cmpgt_epi8(least, zero)) == -1};
}

// As surveyedAVX2, 64 bytes a block and 256 a step, with masked loads for the last bytes (the bytes
// masked out read as 1: neither an apostrophe nor a NUL).
__attribute__((target("avx512bw"))) Survey surveyedAVX512(const unsigned char* bytes, std::size_t size) noexcept {
  const __m512i apostrophe = _mm512_set1_epi8('\'');
  const __m512i one = _mm512_set1_epi8(1);
  const __m512i zero = _mm512_setzero_si512();
  __m512i least = one;
  __m512i sums = zero;
  std::size_t i = 0;
  const auto load = [bytes](std::size_t at) __attribute__((target("avx512bw"))) {
    return _mm512_loadu_si512(bytes + at);
  };
  while (size - i >= 256) {
    __m512i counts[4] = {zero, zero, zero, zero};
    const std::size_t steps = std::min<std::size_t>((size - i) / 256, 255);
    for (std::size_t step = 0; step < steps; ++step, i += 256) {
      const __m512i b0 = load(i);
      const __m512i b1 = load(i + 64);
      const __m512i b2 = load(i + 128);
      const __m512i b3 = load(i + 192);
      counts[0] = _mm512_mask_add_epi8(counts[0], _mm512_cmpeq_epi8_mask(b0, apostrophe), counts[0], one);
      counts[1] = _mm512_mask_add_epi8(counts[1], _mm512_cmpeq_epi8_mask(b1, apostrophe), counts[1], one);
      counts[2] = _mm512_mask_add_epi8(counts[2], _mm512_cmpeq_epi8_mask(b2, apostrophe), counts[2], one);
      counts[3] = _mm512_mask_add_epi8(counts[3], _mm512_cmpeq_epi8_mask(b3, apostrophe), counts[3], one);
      least = _mm512_min_epi8(least, _mm512_min_epi8(_mm512_min_epi8(b0, b1), _mm512_min_epi8(b2, b3)));
    }
    for (const __m512i& count : counts) sums = _mm512_add_epi64(sums, _mm512_sad_epu8(count, zero));
  }
  __m512i counts = zero;
  for (; i < size; i += 64) {
    const std::size_t rest = std::min<std::size_t>(size - i, 64);
    const __mmask64 lanes = rest == 64 ? ~__mmask64{0} : (__mmask64{1} << rest) - 1;
    const __m512i block = _mm512_mask_loadu_epi8(one, lanes, bytes + i);
    counts = _mm512_mask_add_epi8(counts, _mm512_cmpeq_epi8_mask(block, apostrophe), counts, one);
    least = _mm512_min_epi8(least, block);
  }
  sums = _mm512_add_epi64(sums, _mm512_sad_epu8(counts, zero));
  std::uint64_t lanes[8];
  _mm512_storeu_si512(lanes, sums);
  std::size_t apostrophes = 0;
  for (const std::uint64_t lane : lanes) apostrophes += static_cast<std::size_t>(lane);
  return {apostrophes, _mm512_cmpgt_epi8_mask(least, zero) == ~__mmask64{0}};
}
#endif

Survey surveyed(std::string_view text) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
#if defined(VESTIQUARION_X86)
  if (__builtin_cpu_supports("avx512bw")) return surveyedAVX512(bytes, text.size());
  if (text.size() >= 32 && __builtin_cpu_supports("avx2")) return surveyedAVX2(bytes, text.size());
#endif
  return surveyedBytes(bytes, text.size());
}

#if defined(VESTIQUARION_X86)
// 0x80 at NUL and at the apostrophe: a table for a byte's lower seven bits.
alignas(64) constexpr std::array<unsigned char, 128> kStopping = [] {
  std::array<unsigned char, 128> stopping{};
  stopping[0] = 0x80;
  stopping['\''] = 0x80;
  return stopping;
}();

// Whether the bytes are ASCII without NUL or apostrophe, asked with two instructions a block where
// the survey takes three: the table lookup marks NUL and apostrophes, the byte itself any non-ASCII
// byte, and one ternary OR gathers both marks. The bytes masked out of the last block read as 1.
__attribute__((target("avx512bw,avx512vbmi"))) bool plainWithoutApostrophesVBMI(const unsigned char* bytes,
                                                                                std::size_t size) noexcept {
  const __m512i low = _mm512_load_si512(kStopping.data());
  const __m512i high = _mm512_load_si512(kStopping.data() + 64);
  constexpr int kOrOfThree = 0xFE;
  const auto marked = [&](__m512i marks, __m512i block) __attribute__((target("avx512bw,avx512vbmi"))) {
    return _mm512_ternarylogic_epi64(marks, block, _mm512_permutex2var_epi8(low, block, high), kOrOfThree);
  };
  __m512i marks[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
  std::size_t i = 0;
  for (; size - i >= 128; i += 128) {
    marks[0] = marked(marks[0], _mm512_loadu_si512(bytes + i));
    marks[1] = marked(marks[1], _mm512_loadu_si512(bytes + i + 64));
  }
  for (; i < size; i += 64) {
    const std::size_t rest = std::min<std::size_t>(size - i, 64);
    const __mmask64 lanes = rest == 64 ? ~__mmask64{0} : (__mmask64{1} << rest) - 1;
    marks[0] = marked(marks[0], _mm512_mask_loadu_epi8(_mm512_set1_epi8(1), lanes, bytes + i));
  }
  return _mm512_movepi8_mask(_mm512_or_si512(marks[0], marks[1])) == 0;
}
#endif

// Whether the text is ASCII without NUL or apostrophe: between apostrophes as it is.
bool plainWithoutApostrophes(std::string_view text) noexcept {
#if defined(VESTIQUARION_X86)
  if (__builtin_cpu_supports("avx512vbmi")) {
    return plainWithoutApostrophesVBMI(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
#endif
  const Survey survey = surveyed(text);
  return survey.plain && survey.apostrophes == 0;
}

// How far the byte pass moves on after each byte value: past the apostrophe it wrote, for an
// apostrophe. A table rather than a comparison, so that the compiler makes no branch of it: in dense
// text a branch per byte is mispredicted all the time.
constexpr std::array<unsigned char, 256> kAdvance = [] {
  std::array<unsigned char, 256> advance{};
  advance.fill(1);
  advance['\''] = 2;
  return advance;
}();

// Writes the bytes with their apostrophes doubled and returns the end. Each byte is written followed
// by an apostrophe, which stays only after an apostrophe, so `out` needs one byte to spare.
char* doubledBytes(const char* in, const char* end, char* out) noexcept {
  for (; in != end; ++in) {
    const char pair[2] = {*in, '\''};
    std::memcpy(out, pair, 2);
    out += kAdvance[static_cast<unsigned char>(*in)];
  }
  return out;
}

#if defined(VESTIQUARION_X86)
// For each set of apostrophes among eight bytes (bit j for byte j): the shuffle that writes the eight
// bytes with each of those repeated, and how many bytes that makes.
struct Spread {
  std::array<std::array<std::uint8_t, 16>, 256> shuffle;
  std::array<std::uint8_t, 256> length;
};

constexpr Spread kSpread = [] {
  Spread spread{};
  for (std::size_t mask = 0; mask < 256; ++mask) {
    std::size_t at = 0;
    for (std::uint8_t byte = 0; byte < 8; ++byte) {
      spread.shuffle[mask][at++] = byte;
      if ((mask >> byte) & 1) spread.shuffle[mask][at++] = byte;
    }
    for (std::size_t rest = at; rest < 16; ++rest) spread.shuffle[mask][rest] = 0x80;
    spread.length[mask] = static_cast<std::uint8_t>(at);
  }
  return spread;
}();

// The byte pass 16 bytes at a time, with no branch on the bytes: each half of a block is spread by the
// shuffle its apostrophes choose. In sparse text a block without apostrophes is copied as it is,
// which is quicker while such blocks are the rule (`sparse`) and a mispredicted branch when not.
// Writes up to 16 bytes beyond the returned end.
template <bool sparse>
__attribute__((target("ssse3"))) char* doubledBlocksSSSE3(const char*& in, const char* end, char* out) noexcept {
  const __m128i apostrophe = _mm_set1_epi8('\'');
  while (end - in >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, apostrophe)));
    in += 16;
    if (sparse && mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
      out += 16;
      continue;
    }
    const unsigned low = mask & 0xFF;
    const unsigned high = mask >> 8;
    const auto* lowShuffle = reinterpret_cast<const __m128i*>(kSpread.shuffle[low].data());
    const auto* highShuffle = reinterpret_cast<const __m128i*>(kSpread.shuffle[high].data());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(block, _mm_loadu_si128(lowShuffle)));
    out += kSpread.length[low];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(_mm_srli_si128(block, 8), _mm_loadu_si128(highShuffle)));
    out += kSpread.length[high];
  }
  return out;
}
#endif

#if defined(VESTIQUARION_X86)
// The longest text shortLiteralAVX512 takes: one block.
constexpr std::size_t kShortText = 64;

// The literal of a text of one block that is ASCII without NUL, read with one masked load and
// written into the literal (through the stack when its apostrophes are doubled as above): one call
// and one allocation in all. Empty (which a literal never is) for any other text.
__attribute__((target("avx512bw"))) std::string shortLiteralAVX512(std::string_view text) {
  const std::size_t size = text.size();
  const __mmask64 lanes = size == 64 ? ~__mmask64{0} : (__mmask64{1} << size) - 1;
  const __m512i block = _mm512_mask_loadu_epi8(_mm512_set1_epi8(1), lanes, text.data());
  // As a signed byte, NUL and every non-ASCII byte are 0 or less.
  if (_mm512_cmple_epi8_mask(block, _mm512_setzero_si512()) != 0) return {};
  if (_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\'')) == 0) {
    // Stored straight into the literal: copied from the stack, the block would be read back before
    // its store could be forwarded.
    std::string literal(size + 2, '\'');
    _mm512_mask_storeu_epi8(literal.data() + 1, lanes, block);
    return literal;
  }
  // Room for every byte doubled, the closing apostrophe and the 16 bytes the block doubling may
  // write beyond its end.
  char literal[1 + 2 * kShortText + 1 + 16];
  literal[0] = '\'';
  const char* in = text.data();
  char* end = doubledBlocksSSSE3<false>(in, text.data() + size, literal + 1);
  end = doubledBytes(in, text.data() + size, end);
  *end++ = '\'';
  return std::string(literal, end);
}
#endif

// Writes the text with its apostrophes doubled, in chunks through a buffer on the stack: the literal's
// room is reserved at its exact size and filled by appends, never zero-filled first.
void appendDoubled(std::string& literal, std::string_view text, bool sparse) {
  constexpr std::ptrdiff_t kChunk = 4096;
  char buffer[2 * kChunk + 32];
  const char* in = text.data();
  const char* const end = in + text.size();
#if defined(VESTIQUARION_X86)
  const bool blocks = __builtin_cpu_supports("ssse3");
#else
  constexpr bool blocks = false;
#endif
  while (in != end) {
    const char* const stop = in + std::min(kChunk, end - in);
    char* out = buffer;
#if defined(VESTIQUARION_X86)
    if (blocks) out = sparse ? doubledBlocksSSSE3<true>(in, stop, out) : doubledBlocksSSSE3<false>(in, stop, out);
#endif
    out = doubledBytes(in, stop, out);
    in = stop;
    literal.append(buffer, out);
  }
  (void)blocks;
}

// Below one apostrophe in 64 bytes, most 16-byte blocks hold none.
constexpr std::size_t kSparseBytesPerApostrophe = 64;

// A text holding a NUL byte, written as its UTF-8 bytes cast to text. Between apostrophes the NUL
// would end the line for the sqlite3 shell, which then joins the rest of the statement with the next
// line: the apostrophe it left open closes inside the next literal, whose text runs as SQL.
std::string literalHoldingNul(std::string_view text) {
  constexpr std::string_view kOpening = "CAST(x'";
  constexpr std::string_view kClosing = "' AS TEXT)";
  std::string literal(kOpening.size() + 2 * text.size() + kClosing.size(), '\0');
  char* out = std::copy(kOpening.begin(), kOpening.end(), literal.data());
  for (const char c : text) {
    std::memcpy(out, kHexPairs[static_cast<unsigned char>(c)].data(), 2);
    out += 2;
  }
  std::copy(kClosing.begin(), kClosing.end(), out);
  return literal;
}

// Out of line, so that the copy is the C library's memcpy: inlined, with the chunk's bound in view,
// the compiler writes `rep movsq`, which is several times slower for the destination one byte past
// alignment that every literal has.
[[gnu::noinline]] void appendRun(std::string& literal, std::string_view run) { literal.append(run); }

// Plain text without apostrophes is copied a chunk at a time right after the chunk's survey, while
// the chunk is still in the nearest cache, so that such a text is read from memory once.
constexpr std::size_t kSurveyChunk = 32 * 1024;

// The literal's room is taken once its size is known: at the first chunk copied, or after the survey
// of the rest (a second allocation when the rest holds apostrophes, carrying only what is copied).
void sizeAtLeast(std::string& literal, std::size_t size) {
  literal.reserve(size);
  if (literal.empty()) literal += '\'';
}

// Finishes the literal of the text, of which `literal` holds the plain first `copied` bytes (ASCII,
// so the rest starts a character and is well-formed when the text is).
std::string finishedLiteral(std::string literal, std::string_view text, std::size_t copied) {
  const std::string_view rest = text.substr(copied);
  const Survey survey = surveyed(rest);
  if (!survey.plain) {
    if (!platform::utf8::isWellFormed(rest)) return textLiteral(platform::utf8::repaired(text));
    if (std::memchr(rest.data(), '\0', rest.size()) != nullptr) return literalHoldingNul(text);
  }
  sizeAtLeast(literal, text.size() + survey.apostrophes + 2);
  if (survey.apostrophes == 0) {
    literal.append(rest);
  } else {
    appendDoubled(literal, rest, survey.apostrophes * kSparseBytesPerApostrophe < rest.size());
  }
  literal += '\'';
  return literal;
}

}  // namespace

std::string textLiteral(std::string_view text) {
#if defined(VESTIQUARION_X86)
  if (text.size() <= kShortText && __builtin_cpu_supports("avx512bw")) {
    std::string literal = shortLiteralAVX512(text);
    if (literal.empty()) return finishedLiteral(std::move(literal), text, 0);
    return literal;
  }
#endif
  std::string literal;
  std::size_t copied = 0;
  while (copied != text.size()) {
    const std::string_view chunk = text.substr(copied, kSurveyChunk);
    if (!plainWithoutApostrophes(chunk)) return finishedLiteral(std::move(literal), text, copied);
    sizeAtLeast(literal, text.size() + 2);
    appendRun(literal, chunk);
    copied += chunk.size();
  }
  sizeAtLeast(literal, 2);
  literal += '\'';
  return literal;
}

}  // namespace Vestiquarion_macOS::internal
