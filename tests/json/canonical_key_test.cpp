/*
 * Checks that canonically equivalent Unicode spellings count as one key, first by calling the
 * equality and hash functors directly on pairs of texts, then by using both in an unordered_set.
 */
#include "Vestiquarion_macOS/json/canonical_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_set>

namespace {

using Vestiquarion_macOS::CanonicalKeyEqual;
using Vestiquarion_macOS::CanonicalKeyHash;

TEST(CanonicalKey, EquivalentTextsAreOneKey) {
  const struct {
    std::string_view a;
    std::string_view b;
    bool same;
  } cases[] = {
      {"key", "key", true},
      {"key", "Key", false},
      {"key", "key ", false},
      {"\u00e9", "e\u0301", true},
      {"\u212b", "\u00c5", true},
      {"\u212a", "K", true},
      {"\u212a", "k", false},
      {"\u1e69", "s\u0323\u0307", true},
      {"s\u0307\u0323", "s\u0323\u0307", true},
      {"\ufb01", "fi", false},  // a compatibility ligature is not canonically equivalent
      {"a\xFF", "a\uFFFD", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(CanonicalKeyEqual{}(c.a, c.b), c.same);
    EXPECT_EQ(CanonicalKeyEqual{}(c.b, c.a), c.same);
    // Equal keys must hash alike, or a hashed set would look in the wrong bucket; unequal keys may
    // collide, so nothing is asked of them.
    if (c.same) {
      EXPECT_EQ(CanonicalKeyHash{}(c.a), CanonicalKeyHash{}(c.b));
    }
  }
}

TEST(CanonicalKey, InAHashedSet) {
  std::unordered_set<std::string, CanonicalKeyHash, CanonicalKeyEqual> keys{"caf\u00e9", "K"};
  EXPECT_FALSE(keys.insert("cafe\u0301").second);
  EXPECT_FALSE(keys.insert("\u212a").second);
  // Lookup by string_view in a set of std::string compiles only because both functors are
  // transparent.
  EXPECT_TRUE(keys.contains(std::string_view("cafe\u0301")));
  EXPECT_FALSE(keys.contains(std::string_view("cafe")));
}

}  // namespace
