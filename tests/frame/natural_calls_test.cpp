// The calls a C++ programmer writes first, from the umbrella header alone: each must compile and
// give the result the README promises. Nothing else of the library or the platform is included.
#include "Vestiquarion_macOS/Vestiquarion_macOS.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace vq = Vestiquarion_macOS;
using std::chrono::milliseconds;
using std::chrono::system_clock;

struct NaturalCall {
  const char* expression;
  std::string result;
  std::string expected;
};

// The expression's text, its result as describe writes it, and the result expected.
#define NATURAL(expected, ...) NaturalCall{#__VA_ARGS__, vq::describe(__VA_ARGS__), expected}

TEST(NaturalCalls, TableOfExpressionsAndResults) {
  vq::platform::setCurrentLocale("en_US");
  vq::platform::setCurrentTimeZone("UTC");
  const std::vector<int> numbers = {10, 20, 30};
  const std::size_t two = 2;
  const std::string owned = "it's";
  const system_clock::time_point instant{milliseconds(1494340215123)};
  const auto date = vq::DateFormatter::f1().dateFromString<system_clock::time_point>("1970-01-02");
  const NaturalCall calls[] = {
      // A literal 0 is the number 0, not a null pointer; null pointers keep their meaning.
      NATURAL("0", vq::NIB(0)),
      NATURAL("0", vq::quoted(0)),
      NATURAL("", vq::NIB(nullptr)),
      NATURAL("", vq::NIB(static_cast<const char*>(nullptr))),
      NATURAL("NULL", vq::quoted(nullptr)),
      NATURAL("NULL", vq::quoted(static_cast<const char*>(nullptr))),
      // Plain values where a value of any kind is taken.
      NATURAL("42", vq::NIB(42)),
      NATURAL("abc", vq::NIB("abc")),
      NATURAL("it's", vq::NIB(owned)),
      NATURAL("true", vq::NIB(true)),
      NATURAL("0.5", vq::NIB(0.5)),
      NATURAL("7", vq::NIB(std::optional<int>(7))),
      NATURAL("", vq::NIB(std::optional<std::string>())),
      NATURAL("42", vq::quoted(42)),
      NATURAL("-1.5", vq::quoted(-1.5)),
      NATURAL("1", vq::quoted(true)),
      NATURAL("'it''s'", vq::quoted(owned)),
      NATURAL("'it''s'", vq::quoted(vq::platform::id(vq::platform::box("it's")))),
      NATURAL("NULL", vq::quoted(vq::platform::id(vq::platform::NSNull::null()))),
      NATURAL("1494340215123", vq::quoted(instant)),
      NATURAL("b=2&a=1&b=3", vq::qs(std::vector<std::pair<std::string, int>>{{"b", 2}, {"a", 1}, {"b", 3}})),
      NATURAL(R"(x="1", y="z")", vq::headerS(std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"y", "z"}})),
      NATURAL(R"({"a":[1,2]})", vq::JSON(vq::JSONObjectOrNull(std::map<std::string, std::vector<int>>{{"a", {1, 2}}}))),
      NATURAL("0", vq::JSON(vq::JSONObjectOrNull(0))),
      NATURAL("30", vq::subscript(numbers, vq::safe{two})),
      NATURAL("nil", vq::subscript(numbers, vq::safe{numbers.size()})),
      // Dates as std::chrono time points.
      NATURAL("2017-05-09T14:30:15.123Z", vq::DateFormatter::f2().formatted(instant)),
      NATURAL("true", date && date->time_since_epoch() == std::chrono::hours(24)),
      // Text for every value.
      NATURAL("{{1.5, 2}, {3, 4}}", vq::platform::CGRectMake(1.5, 2, 3, 4)),
      NATURAL("{1, 3}", vq::platform::NSMakeRange(1, 3)),
      NATURAL(R"({"a":null})",
              vq::JSON(vq::platform::box(std::map<std::string, std::optional<int>>{{"a", std::nullopt}}))),
      NATURAL("\"text\"", vq::JSON(vq::platform::box("text"))),
      NATURAL("Vestiquarion_macOS.Err.Failed", vq::Err::Failed),
      // Err as a std::error_code is an error for both cases, and converts back.
      NATURAL("true", static_cast<bool>(std::error_code(vq::Err::NA))),
      NATURAL("Vestiquarion_macOS.Err.NA", vq::toErr(std::error_code(vq::Err::NA))),
      NATURAL("2000000", vq::paddingWith(7, 2000000).size()),
      // Plain text and an int alpha through the object runtime.
      NATURAL("true", vq::platform::msgSend<vq::platform::id>(
                          vq::platform::msgSend<vq::platform::id>(vq::platform::NSColor::classObject(), "alloc"),
                          "initWithRgb:alpha:", "FF8000", 1) != nullptr),
  };
  for (const NaturalCall& call : calls) {
    EXPECT_EQ(call.result, call.expected) << call.expression;
  }
}

TEST(NaturalCalls, Statements) {
  // The debug printer takes plain values and __LINE__ as it is.
  vq::debugger()->po(42, __FILE__, __LINE__);
  vq::debugger()->pe("text", __FILE__, __LINE__);
  std::ostringstream out;
  out << vq::platform::box(42) << ' ' << vq::platform::id() << ' ' << vq::platform::CGRectMake(0, 0, 1, 2) << ' '
      << vq::platform::NSMakeRange(0, 1) << ' ' << vq::JSON(vq::platform::box(std::vector{1})) << ' ' << vq::Err::NA;
  EXPECT_EQ(out.str(), "42 nil {{0, 0}, {1, 2}} {0, 1} [1] Vestiquarion_macOS.Err.NA");
}

}  // namespace
