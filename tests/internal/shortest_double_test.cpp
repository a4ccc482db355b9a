// The shortest double writer against std::to_chars, the reference it must equal byte for byte.
#include "foundation/text/shortest_double.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vestiquarion_macOS::platform::internal::kShortestDoubleRoom;
using Vestiquarion_macOS::platform::internal::writeShortestDouble;

std::string ours(double value) {
  char room[kShortestDoubleRoom];
  return std::string(room, writeShortestDouble(room, value));
}

std::string reference(double value) {
  char room[64];
  return std::string(room, std::to_chars(room, room + sizeof room, value).ptr);
}

// Counts the doubles written otherwise than to_chars writes them, and shows the first few.
std::size_t mismatches(const std::vector<double>& values) {
  std::size_t found = 0;
  for (const double value : values) {
    if (ours(value) == reference(value)) continue;
    if (++found <= 5) ADD_FAILURE() << std::hexfloat << value << ": " << ours(value) << " vs " << reference(value);
  }
  return found;
}

TEST(ShortestDouble, TextsOfEachForm) {
  const std::pair<double, std::string_view> cases[] = {
      {0.0, "0"},           {-0.0, "-0"},        {1.0, "1"},          {0.3, "0.3"},
      {100.0, "100"},       {1e16, "1e+16"},     {123456.0, "123456"}, {0.001, "0.001"},
      {1e-05, "1e-05"},     {-2.5e-300, "-2.5e-300"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"}, {5e-324, "5e-324"},
      {9007199254740993.0, "9007199254740992"}, {0.1 + 0.2, "0.30000000000000004"},
      {0x1.d29a6a364e721p+68, "537956843993035767808"},  // every digit of a whole number in fixed notation
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ours(value), text) << std::hexfloat << value;
}

TEST(ShortestDouble, AsToCharsOnRandomBitPatterns) {
  std::mt19937_64 random(20261225);
  std::vector<double> values;
  while (values.size() < 1'000'000) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  EXPECT_EQ(mismatches(values), 0u);
}

// Decimals as data holds them: coordinates, prices and measures of every magnitude with digits
// after the point, and the same values rounded to fewer digits.
TEST(ShortestDouble, AsToCharsOnDecimalsOfEachMagnitude) {
  std::mt19937_64 random(8259);
  std::vector<double> values;
  for (int i = 0; i < 1'000'000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<double>(random() % 36) - 18);
    const double value = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
    values.push_back(value);
    values.push_back(std::round(value * 1e6) / 1e6);
  }
  EXPECT_EQ(mismatches(values), 0u);
}

// Powers of two (where the interval below is narrower), powers of ten, short decimals, whole
// numbers, and the doubles next to each.
TEST(ShortestDouble, AsToCharsAtEdges) {
  std::vector<double> values;
  auto withNeighbours = [&](double value) {
    values.push_back(value);
    values.push_back(std::nextafter(value, 0.0));
    values.push_back(std::nextafter(value, std::numeric_limits<double>::infinity()));
  };
  for (int e = -1074; e <= 1023; ++e) withNeighbours(std::ldexp(1.0, e));
  for (int e = -323; e <= 308; ++e) {
    for (int digits : {1, 2, 5, 9, 12, 123, 999, 4567}) {
      const std::string text = std::to_string(digits) + "e" + std::to_string(e);
      withNeighbours(std::strtod(text.c_str(), nullptr));
    }
  }
  std::mt19937_64 random(1225);
  for (int i = 0; i < 100'000; ++i) withNeighbours(static_cast<double>(random() >> (random() % 64)));
  withNeighbours(std::numeric_limits<double>::max());
  withNeighbours(std::numeric_limits<double>::min());
  EXPECT_EQ(mismatches(values), 0u);
}

}  // namespace
