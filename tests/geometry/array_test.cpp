#include "Vestiquarion_macOS/geometry/array.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Outside the unnamed namespace: the iterator needs operators that only the range concepts name.
namespace counting {

// The numbers 0 … count - 1 as a sized random-access range that stores none of them, standing in for
// arrays larger than memory. (std::views::iota would do, but clang 14 cannot use libstdc++'s views.)
class Counting {
 public:
  struct Iterator {
    using value_type = std::uint64_t;
    using difference_type = std::int64_t;

    std::uint64_t value = 0;

    value_type operator*() const { return value; }
    value_type operator[](difference_type n) const { return value + static_cast<std::uint64_t>(n); }
    Iterator& operator++() { return *this += 1; }
    Iterator operator++(int) { return std::exchange(*this, *this + 1); }
    Iterator& operator--() { return *this -= 1; }
    Iterator operator--(int) { return std::exchange(*this, *this - 1); }
    Iterator& operator+=(difference_type n) {
      value += static_cast<std::uint64_t>(n);
      return *this;
    }
    Iterator& operator-=(difference_type n) { return *this += -n; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(Iterator a, Iterator b) { return static_cast<difference_type>(a.value - b.value); }
    friend auto operator<=>(const Iterator&, const Iterator&) = default;
  };

  explicit Counting(std::uint64_t count) : count_(count) {}
  Iterator begin() const { return {}; }
  Iterator end() const { return {count_}; }
  std::uint64_t size() const { return count_; }

 private:
  std::uint64_t count_;
};
static_assert(std::ranges::random_access_range<Counting> && std::ranges::sized_range<Counting>);

}  // namespace counting

namespace {

using counting::Counting;

using Vestiquarion_macOS::randomElement;
using Vestiquarion_macOS::safe;
using Vestiquarion_macOS::subscript;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(SafeSubscript, InsideTheBoundsOnly) {
  const std::vector<int> array = {10, 20, 30};
  const struct {
    std::int64_t index;
    std::optional<int> expected;
  } cases[] = {
      {0, 10}, {1, 20}, {2, 30}, {3, std::nullopt}, {-1, std::nullopt}, {kMin, std::nullopt}, {kMax, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(subscript(array, safe{c.index}), c.expected);
  }
}

TEST(SafeSubscript, EmptyArrayHasNoIndex) {
  const std::vector<std::string> empty;
  for (const std::int64_t index : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1}, kMin, kMax}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(subscript(empty, safe{index}), std::nullopt);
  }
}

TEST(SafeSubscript, AnyRandomAccessRange) {
  const int cArray[] = {1, 2, 3};
  std::array<std::string, 2> strings = {"a", "b"};
  const std::deque<double> deque = {0.5, 1.5};
  EXPECT_EQ(subscript(cArray, safe{2}), 3);
  EXPECT_EQ(subscript(std::span(cArray).subspan(1), safe{1}), 3);
  EXPECT_EQ(subscript(std::span(cArray).subspan(1), safe{2}), std::nullopt);
  EXPECT_EQ(subscript(strings, safe{1}), "b");
  EXPECT_EQ(subscript(deque, safe{1}), 1.5);
  EXPECT_EQ(subscript(std::vector<std::string>{"temporary"}, safe{0}), "temporary");
  // A range far longer than memory: the bound check holds at the top of the index range.
  const Counting huge(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(subscript(huge, safe{kMax}), static_cast<std::uint64_t>(kMax));
  EXPECT_EQ(subscript(Counting(5), safe{4}), 4u);
  EXPECT_EQ(subscript(Counting(5), safe{5}), std::nullopt);
}

TEST(SafeSubscript, IndicesOfEveryIntegerType) {
  const std::vector<int> array = {10, 20, 30};
  const std::size_t last = array.size() - 1;
  EXPECT_EQ(subscript(array, safe{last}), 30);
  EXPECT_EQ(subscript(array, safe{array.size()}), std::nullopt);
  EXPECT_EQ(subscript(array, safe{std::numeric_limits<std::size_t>::max()}), std::nullopt)
      << "a huge unsigned index is past the end, never read as -1";
  EXPECT_EQ(subscript(array, safe{static_cast<unsigned char>(1)}), 20);
  EXPECT_EQ(subscript(array, safe{static_cast<short>(-1)}), std::nullopt);
  EXPECT_EQ(subscript(array, safe{2U}), 30);
  EXPECT_EQ(subscript(array, safe{'\1'}), 20);
  // Unsigned indices beyond the signed range reach elements of a range that long.
  const Counting huge(std::numeric_limits<std::uint64_t>::max());
  const std::uint64_t beyondSigned = std::uint64_t{1} << 63;
  EXPECT_EQ(subscript(huge, safe{beyondSigned + 5}), beyondSigned + 5);
  EXPECT_EQ(subscript(huge, safe{std::numeric_limits<std::uint64_t>::max() - 1}),
            std::numeric_limits<std::uint64_t>::max() - 1);
  EXPECT_EQ(subscript(huge, safe{std::numeric_limits<std::uint64_t>::max()}), std::nullopt);
  static_assert(!std::is_constructible_v<safe, bool>, "a bool is no index");
  static_assert(!std::is_constructible_v<safe, double>, "nor is a floating value");
}

TEST(SafeSubscript, ReturnsACopy) {
  std::vector<std::string> array = {"kept"};
  std::optional<std::string> element = subscript(array, safe{0});
  element->append(" changed");
  EXPECT_EQ(array[0], "kept");
}

TEST(RandomElement, OneElementIsAlwaysChosen) {
  const std::vector<std::string> one = {"only"};
  const int cArray[] = {42};
  for (int draw = 0; draw < 200; ++draw) {
    ASSERT_EQ(randomElement(one), "only");
    ASSERT_EQ(randomElement(cArray), 42);
    ASSERT_EQ(randomElement(std::span(cArray)), 42);
  }
}

TEST(RandomElement, RefusesCountsTheDrawCannotServe) {
  const std::vector<int> empty;
  EXPECT_THAT([&] { (void)randomElement(empty); },
              testing::ThrowsMessage<std::out_of_range>(testing::HasSubstr("randomElement")));
  EXPECT_THAT([] { (void)randomElement(std::array<int, 0>{}); },
              testing::ThrowsMessage<std::out_of_range>(testing::HasSubstr("empty")));
  // 2^32 elements is one too many; 2^32 - 1 is still served.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  EXPECT_THAT([] { (void)randomElement(Counting(kLargest + 1)); },
              testing::ThrowsMessage<std::out_of_range>(testing::HasSubstr("randomElement")));
  EXPECT_THAT([] { (void)randomElement(Counting(std::numeric_limits<std::uint64_t>::max())); },
              testing::ThrowsMessage<std::out_of_range>(testing::HasSubstr("4294967295")));
  for (int draw = 0; draw < 20; ++draw) ASSERT_LT(randomElement(Counting(kLargest)), kLargest);
}

// Pearson's chi-square test of uniformity over three values (two degrees of freedom). For two
// degrees of freedom P(chi2 > x) = exp(-x / 2), so the bound 41.45 = 2 ln(10^9) raises a false alarm
// once in a billion runs of a fair source. With 300000 draws a shift of one percentage point from one
// value to another makes chi2 about 180 on average, so any real bias fails at once.
TEST(RandomElement, ThreeValuesAreEquallyLikely) {
  const std::array values = {1, 2, 3};
  constexpr int kDraws = 300000;
  std::map<int, int> counts;
  for (int draw = 0; draw < kDraws; ++draw) ++counts[randomElement(values)];

  ASSERT_EQ(counts.size(), 3u) << "a value outside the array or one never drawn";
  const double expected = kDraws / 3.0;
  double chiSquare = 0;
  for (const auto& [value, count] : counts) {
    SCOPED_TRACE(value);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 3);
    chiSquare += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chiSquare, 41.45) << counts[1] << " / " << counts[2] << " / " << counts[3];
}

}  // namespace
