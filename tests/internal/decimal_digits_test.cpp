// The integer writer against std::to_chars, the reference it must equal byte for byte.
#include "foundation/text/decimal_digits.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Vestiquarion_macOS::platform::internal::kDecimalRoom;
using Vestiquarion_macOS::platform::internal::writeDecimal;
using Vestiquarion_macOS::platform::internal::writeFraction;

constexpr std::uint64_t kPowersOfTen[] = {
    1,         10,         100,         1000,         10000,         100000,         1000000,         10000000,
    100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000};

// Counts the values written otherwise than to_chars writes them, or touching bytes past the room,
// and shows the first few.
std::size_t mismatches(const std::vector<std::uint64_t>& values) {
  std::size_t found = 0;
  for (const std::uint64_t value : values) {
    std::array<char, kDecimalRoom + 8> room;
    room.fill('#');
    const std::string ours(room.data(), writeDecimal(value, room.data()));
    char reference[24];
    const std::string expected(reference, std::to_chars(reference, reference + sizeof reference, value).ptr);
    const bool untouchedPastRoom = std::string(room.data() + kDecimalRoom, 8) == "########";
    if (ours == expected && untouchedPastRoom) continue;
    if (++found <= 5) ADD_FAILURE() << value << ": " << ours << (untouchedPastRoom ? "" : " (past the room)");
  }
  return found;
}

// Every power of ten and its neighbours, where the count of digits changes, and the ends.
TEST(DecimalDigits, AsToCharsAtEachLength) {
  std::vector<std::uint64_t> values = {0, std::numeric_limits<std::uint64_t>::max(),
                                       std::numeric_limits<std::uint64_t>::max() - 1};
  for (std::uint64_t power = 1; power <= 10'000'000'000'000'000'000u; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1});
    if (power == 10'000'000'000'000'000'000u) break;
  }
  EXPECT_EQ(mismatches(values), 0u);
}

// Values of every bit width, and runs of consecutive values.
TEST(DecimalDigits, AsToCharsOnRandomValues) {
  std::mt19937_64 random(20261225);
  std::vector<std::uint64_t> values;
  for (int i = 0; i < 1'000'000; ++i) values.push_back(random() >> (random() % 64));
  for (std::uint64_t value = 0; value < 200'000; ++value) values.push_back(value);
  for (std::uint64_t value = 99'990'000; value < 100'010'000; ++value) values.push_back(value);
  EXPECT_EQ(mismatches(values), 0u);
}

// Every width, with values of every length below it (and with zeros at the end), against to_chars
// padded with zeros in front and trimmed of them at the end.
TEST(DecimalDigits, FractionAsPaddedAndTrimmedToChars) {
  std::mt19937_64 random(1225);
  std::size_t found = 0;
  std::uint64_t bound = 1;
  for (unsigned width = 1; width <= 16; ++width) {
    bound *= 10;
    for (std::uint64_t i = 0; i < 20'000; ++i) {
      std::uint64_t value = i < 3 ? bound - 1 - i : (random() >> (random() % 64)) % bound;
      if (i % 4 == 3) value -= value % kPowersOfTen[random() % width];
      if (value == 0) value = bound / 10;
      std::array<char, 32> room;
      room.fill('#');
      const std::string ours(room.data(), writeFraction(value, width, room.data()));
      char digits[24];
      std::string expected(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
      expected.insert(0, width - expected.size(), '0');
      expected.erase(expected.find_last_not_of('0') + 1);
      const bool untouchedPastScratch = std::string(room.data() + width + 8, 8) == "########";
      if ((ours != expected || !untouchedPastScratch) && ++found <= 5)
        ADD_FAILURE() << value << " in " << width << ": " << ours;
    }
  }
  EXPECT_EQ(found, 0u);
}

}  // namespace
