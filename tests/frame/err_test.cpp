#include "Vestiquarion_macOS/frame/err.hpp"

#include <gtest/gtest.h>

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
  std::unordered_set<Err> set{Err::NA, Err::Failed, Err::NA};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Err, AsErrorCode) {
  std::error_code code = Err::Failed;
  EXPECT_EQ(code.value(), 1);
  EXPECT_STREQ(code.category().name(), "Vestiquarion_macOS.Err");
  EXPECT_EQ(code, Err::Failed);
  EXPECT_NE(code, Err::NA);
  EXPECT_EQ(code.message(), "The operation couldn\u2019t be completed. (Vestiquarion_macOS.Err error 1.)");
  try {
    throw std::system_error(Err::NA);
  } catch (const std::system_error& raised) {
    EXPECT_EQ(raised.code(), Err::NA);
  }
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
