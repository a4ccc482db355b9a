/*
 * Checks the two-case error enum in each form it takes: hash value, std::error_code, printed text
 * and platform error. The forms number the cases differently: hash, message and platform code use
 * 0 for NA and 1 for Failed, while a std::error_code for either case must not have value 0, since
 * that means success. toErr is the way back and yields nullopt for a code that stands for neither
 * case.
 */
#include "Vestiquarion_macOS/frame/err.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

namespace {

using Vestiquarion_macOS::Err;

TEST(Err, EqualityAndHash) {
  EXPECT_EQ(Err::NA, Err::NA);
  EXPECT_EQ(Err::Failed, Err::Failed);
  EXPECT_NE(Err::NA, Err::Failed);
  EXPECT_EQ(Vestiquarion_macOS::hashValue(Err::NA), 0);
  EXPECT_EQ(Vestiquarion_macOS::hashValue(Err::Failed), 1);
  EXPECT_EQ(std::hash<Err>{}(Err::Failed), 1u);
  // NA is given twice and kept once.
  std::unordered_set<Err> set{Err::NA, Err::Failed, Err::NA};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Err, AsErrorCode) {
  const struct {
    Err error;
    const char* message;
  } cases[] = {
      {Err::NA, "Vestiquarion_macOS.Err.NA (error 0)"},
      {Err::Failed, "Vestiquarion_macOS.Err.Failed (error 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::error_code code = c.error;
    // Both cases are errors: a code of value 0 would read as success.
    EXPECT_TRUE(code);
    EXPECT_NE(code.value(), 0);
    EXPECT_STREQ(code.category().name(), "Vestiquarion_macOS.Err");
    EXPECT_EQ(code, c.error);
    EXPECT_EQ(Vestiquarion_macOS::toErr(code), c.error);
    EXPECT_EQ(code.message(), c.message);
  }
  EXPECT_NE(std::error_code(Err::Failed), Err::NA);
  EXPECT_NE(std::error_code(Err::NA), std::error_code(Err::Failed));
  try {
    // The enum converts to std::error_code implicitly here, and the case can still be recovered
    // after the throw.
    throw std::system_error(Err::NA);
  } catch (const std::system_error& raised) {
    EXPECT_TRUE(raised.code());
    EXPECT_EQ(Vestiquarion_macOS::toErr(raised.code()), Err::NA);
  }
}

TEST(Err, BackFromOtherCodes) {
  const auto& category = Vestiquarion_macOS::errCategory();
  EXPECT_EQ(Vestiquarion_macOS::toErr(std::error_code()), std::nullopt) << "success is no case";
  // 0 is NA's hash but not its code value, so it must not convert back to NA.
  EXPECT_EQ(Vestiquarion_macOS::toErr(std::error_code(0, category)), std::nullopt);
  EXPECT_EQ(Vestiquarion_macOS::toErr(std::error_code(3, category)), std::nullopt);
  EXPECT_EQ(Vestiquarion_macOS::toErr(std::make_error_code(std::errc::invalid_argument)), std::nullopt)
      << "another category's value 22";
  // A value of 1 is not enough by itself; the category has to match as well.
  EXPECT_EQ(Vestiquarion_macOS::toErr(std::error_code(1, std::generic_category())), std::nullopt);
  // An unknown value still gets a message, with its number in it.
  EXPECT_EQ(category.message(7), "unknown Vestiquarion_macOS.Err code 7");
}

TEST(Err, Printed) {
  std::ostringstream out;
  out << Err::NA << ' ' << Err::Failed;
  EXPECT_EQ(out.str(), "Vestiquarion_macOS.Err.NA Vestiquarion_macOS.Err.Failed");
}

TEST(Err, AsPlatformError) {
  for (Err error : {Err::NA, Err::Failed}) {
    auto platformError = Vestiquarion_macOS::toNSError(error);
    EXPECT_EQ(platformError->domain(), "Vestiquarion_macOS.Err");
    EXPECT_EQ(platformError->code(), Vestiquarion_macOS::hashValue(error));
    EXPECT_EQ(platformError->userInfo()->count(), 0u) << "no user information of the library's own";
    EXPECT_EQ(platformError->underlyingError(), nullptr);
  }
}

}  // namespace
