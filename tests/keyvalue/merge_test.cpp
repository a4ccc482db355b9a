/*
 * Checks the + and += operators that merge two maps, for ordered and hashed containers alike. A
 * shared template sends one table of operand pairs through both operators and then compares the
 * operands with their originals, while separate tests cover a map merged with itself and changes
 * made after a merge.
 */
#include "Vestiquarion_macOS/keyvalue/merge.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

namespace {

using Vestiquarion_macOS::operator+;
using Vestiquarion_macOS::operator+=;

template <class Map>
void checkMerges() {
  struct Case {
    Map left, right, merged;
  };
  const Case cases[] = {
      {{{"a", "1"}, {"b", "2"}}, {{"b", "3"}, {"c", "4"}}, {{"a", "1"}, {"b", "3"}, {"c", "4"}}},
      {{{"a", "1"}}, {}, {{"a", "1"}}},
      {{}, {{"a", "1"}}, {{"a", "1"}}},
      {{}, {}, {}},
      // Values long enough to live on the heap, so that a move instead of a copy would show.
      {{{"k", std::string(40, 'l')}}, {{"k", std::string(40, 'r')}}, {{"k", std::string(40, 'r')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.merged));
    // The operators work on copies, so c.left and c.right remain as the reference that shows
    // whether an operand was altered.
    const Map left = c.left;
    const Map right = c.right;
    EXPECT_EQ(left + right, c.merged);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);

    Map target = c.left;
    target += right;
    EXPECT_EQ(target, c.merged);
    EXPECT_EQ(right, c.right);
  }
}

TEST(MapMerge, RightOperandWins) {
  checkMerges<std::map<std::string, std::string>>();
  checkMerges<std::unordered_map<std::string, std::string>>();
}

TEST(MapMerge, MergingWithItselfChangesNothing) {
  std::map<std::string, std::string> ordered{{"a", "1"}, {"b", std::string(40, 'x')}};
  const auto original = ordered;
  EXPECT_EQ(ordered + ordered, original);
  // Source and target are the same map here, so += reads what it is writing; the 40-character
  // value would reveal a string lost by moving it onto itself.
  ordered += ordered;
  EXPECT_EQ(ordered, original);

  std::unordered_map<int, std::string> unordered{{1, "one"}, {2, "two"}};
  const auto before = unordered;
  unordered += unordered;
  EXPECT_EQ(unordered, before);
}

TEST(MapMerge, ResultIsIndependentOfTheOperands) {
  std::map<std::string, int> left{{"a", 1}};
  const std::map<std::string, int> right{{"b", 2}};
  auto merged = left + right;
  merged["a"] = 10;
  left["c"] = 3;
  EXPECT_EQ(left, (std::map<std::string, int>{{"a", 1}, {"c", 3}}));
  EXPECT_EQ(merged, (std::map<std::string, int>{{"a", 10}, {"b", 2}}));

  const std::map<std::string, int> third{{"a", 7}, {"d", 4}};
  // The rightmost holder of a key wins in a chain: "a" is 1 in left and 7 in third, so 7 comes
  // out.
  EXPECT_EQ(left + right + third, (std::map<std::string, int>{{"a", 7}, {"b", 2}, {"c", 3}, {"d", 4}}));
  EXPECT_EQ(left, (std::map<std::string, int>{{"a", 1}, {"c", 3}}));
}

}  // namespace
