/*
 * Pins the version number and the exact text of the version string, including its length, line end
 * and terminator.
 */
#include "Vestiquarion_macOS/frame/version.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Version, Constants) {
  EXPECT_EQ(Vestiquarion_macOSVersionNumber, 1.0);
  // The 55 characters and a closing zero make 56 bytes; the string built below relies on that
  // zero.
  static_assert(sizeof Vestiquarion_macOSVersionString == 56);
  const std::string text(reinterpret_cast<const char*>(Vestiquarion_macOSVersionString));
  EXPECT_EQ(text.size(), 55u);
  EXPECT_EQ(Vestiquarion_macOSVersionString[55], '\0');
  EXPECT_EQ(text, "@(#)PROGRAM:Vestiquarion_macOS  PROJECT:Vestiquarion-1\n");
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("Vestiquarion_macOS  PROJECT:"), std::string::npos) << "exactly two blanks";
  EXPECT_EQ(text.find("   "), std::string::npos);
}

}  // namespace
