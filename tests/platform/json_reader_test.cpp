/*
 * Checks what the JSON reader accepts, what it refuses and how it reports errors. Most tests feed
 * literal or generated text to readJSON, cast the result to the expected class and compare values;
 * a null result means refusal. Called without options, readJSON accepts bare top-level values, so
 * tests of the stricter rule pass 0 explicitly. Numbers get the closest scrutiny: their kind,
 * rounding, sign of zero and range, with strtod as the judge for random input. Later tests cover
 * error positions, duplicate keys, mutability, nesting depth and size.
 */
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/data_bytes.hpp"
#include "support/json_reading.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDictionary;
using vq::platform::NSError;
using vq::platform::NSJSONSerialization;
using vq::platform::NSNull;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

// The error must not be null. An entry that yields no string gives an empty result, which the
// tests can tell from a real message.
std::string debugDescription(const Ref<NSError>& error) {
  auto text = ref_cast<NSString>(error->userInfo()->objectForKey(NSString::stringWithUTF8String("NSDebugDescription")));
  return text ? text->str() : std::string();
}

// Repeats open and close depth times around inner: depth 2 with "[", "1", "]" gives [[1]], and
// depth 0 gives inner alone.
std::string nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(JSONObjectWithData, NumbersKeepTheirKind) {
  using Kind = NSNumber::Kind;
  // An integer is signed if it fits 64 bits, else unsigned if that fits, else floating. The kind
  // matters because the double cannot tell neighbours apart: 9223372036854775807 and
  // 9223372036854775808 both convert to 2^63. "-0" is an integer and loses its sign, while "-0.0"
  // keeps it; "1e-400" underflows to 0 and is still accepted.
  const struct {
    const char* text;
    Kind kind;
    double value;
  } cases[] = {
      {"0", Kind::signedInteger, 0},
      {"-0", Kind::signedInteger, 0},
      {"-5", Kind::signedInteger, -5},
      {"9223372036854775807", Kind::signedInteger, 0x1p63},
      {"-9223372036854775808", Kind::signedInteger, -0x1p63},
      {"9223372036854775808", Kind::unsignedInteger, 0x1p63},
      {"18446744073709551615", Kind::unsignedInteger, 0x1p64},
      // Integers beyond 64 bits read as the nearest double.
      {"18446744073709551616", Kind::floating, 0x1p64},
      {"-9223372036854775809", Kind::floating, -0x1p63},
      {"123456789012345678901234567890", Kind::floating, 1.2345678901234568e29},
      {"1.5", Kind::floating, 1.5},
      {"1E2", Kind::floating, 100},
      {"-0.0", Kind::floating, -0.0},
      {"2.5e-3", Kind::floating, 0.0025},
      {"1e-400", Kind::floating, 0},
      {"1.7976931348623157e308", Kind::floating, 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto number = ref_cast<NSNumber>(readJSON(c.text));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->kind(), c.kind);
    EXPECT_EQ(number->doubleValue(), c.value);
    // 0.0 == -0.0 holds, so the sign of zero needs its own check.
    EXPECT_EQ(std::signbit(number->doubleValue()), std::signbit(c.value));
  }
  // As a double this value rounds to 2^64; only the integer accessor shows that all 64 bits
  // survived.
  EXPECT_EQ(ref_cast<NSNumber>(readJSON("18446744073709551615"))->unsignedLongLongValue(), 18446744073709551615ULL);
}

// Long mantissas were once read as 0 by a fast path that gave up without saying so.
TEST(JSONObjectWithData, LongDecimalsReadAsTheNearestDouble) {
  // This is 10 to the power -10001, far below the smallest double, so it reads as zero although
  // its last digit is not zero.
  const std::string tinyButNotZero = "0." + std::string(10000, '0') + "1";
  // Several cases sit beside a rounding boundary. 9007199254740993 lies halfway between the
  // doubles ending in 992 and 994: the exact tie goes to the even 992, but a single 1 far down the
  // fraction must tip it to 994. Likewise 2.4703282292062328e-324 is just above half the smallest
  // subnormal and rounds up to it, while the same number ending in 7 is just below and gives 0.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"1.000000000000000005", 1.0},
      {"1.0000000000000000000", 1.0},
      {"-1.0000000000000000000", -1.0},
      {"0.99999999999999999999", 1.0},
      {"3.14159265358979323846264338327950288", 3.141592653589793},
      {"1.234567890123456789e10", 12345678901.23456789},
      {"1000000000000000000000.0", 1e21},
      {"4.940656458412465441765687928682213723651e-324", 4.9406564584124654e-324},
      {"2.4703282292062328e-324", 4.9406564584124654e-324},
      {"2.4703282292062327e-324", 0.0},
      {"9007199254740993.0000000000000000001", 9007199254740994.0},
      {"9007199254740993.0000000000000000000", 9007199254740992.0},
      {"1.7976931348623158079e308", 1.7976931348623157e308},
      {"123456789012345678901234567890.5", 1.2345678901234568e29},
      {tinyButNotZero, 0.0},
      {"-" + tinyButNotZero, -0.0},
      {"0.0000000000000000000000000000000001e-400", 0.0},
      {"1e-99999999999999999999", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // Each number is read both as the whole document and inside an array, where a bracket follows
    // it instead of the end of input.
    for (const std::string& text : {c.text, "[" + c.text + "]"}) {
      const id object = readJSON(text);
      auto number = ref_cast<NSNumber>(text.starts_with('[') ? ref_cast<NSArray>(object)->objectAtIndex(0) : object);
      ASSERT_TRUE(number);
      EXPECT_EQ(number->kind(), NSNumber::Kind::floating);
      EXPECT_EQ(number->doubleValue(), c.value);
      EXPECT_EQ(std::signbit(number->doubleValue()), std::signbit(c.value));
    }
  }
  // Too large is an error, unlike too small, which reads as zero. The second text is 1e321, out of
  // range although its exponent of 300 alone would fit.
  for (const char* beyond : {"1.7976931348623159e308", "1000000000000000000000e300", "0.1e99999999999999999999"}) {
    SCOPED_TRACE(beyond);
    EXPECT_FALSE(readJSON(beyond));
  }
}

// Random decimals of 1 to 40 significant digits and exponents across the whole range of a double,
// against strtod in the "C" locale.
TEST(JSONObjectWithData, RandomDecimalsAgreeWithStrtod) {
  // The fixed seed makes a failing text reproducible.
  std::mt19937_64 random(20261223);
  auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  for (int n = 0; n < 5000; ++n) {
    std::string text = random() % 2 ? "-" : "";
    // Zero digits stands for an integer part of just "0". Otherwise the first digit is drawn from
    // 1 to 9, because JSON does not allow leading zeros.
    const std::size_t integerDigits = random() % 25;
    if (integerDigits == 0) {
      text += '0';
    } else {
      text += static_cast<char>('1' + random() % 9);
      for (std::size_t i = 1; i < integerDigits; ++i) text += digit();
    }
    // A zero integer part always gets a fraction. A plain "-0" therefore never arises; the reader
    // makes it an integer without a sign, while strtod returns -0.0.
    if (integerDigits == 0 || random() % 2) {
      text += '.';
      const std::size_t fractionDigits = 1 + random() % 30;
      for (std::size_t i = 0; i < fractionDigits; ++i) text += digit();
    }
    if (random() % 2) text += (random() % 2 ? "e" : "E-") + std::to_string(random() % 330);
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    // strtod returns infinity on overflow, and that is where the reader must refuse the text.
    if (std::isinf(expected)) {
      EXPECT_FALSE(readJSON(text));
      continue;
    }
    auto number = ref_cast<NSNumber>(readJSON(text));
    ASSERT_TRUE(number);
    if (number->kind() == NSNumber::Kind::floating) {
      EXPECT_EQ(number->doubleValue(), expected);
      EXPECT_EQ(std::signbit(number->doubleValue()), std::signbit(expected));
    } else {
      EXPECT_EQ(number->doubleValue(), expected);
    }
  }
}

TEST(JSONObjectWithData, LiteralsStringsAndNull) {
  auto yes = ref_cast<NSNumber>(readJSON("true"));
  auto no = ref_cast<NSNumber>(readJSON("false"));
  ASSERT_TRUE(yes && no);
  EXPECT_TRUE(yes->isBoolean() && yes->boolValue());
  EXPECT_TRUE(no->isBoolean() && !no->boolValue());
  // JSON null is an object, the shared NSNull, and so differs from the null reference that means
  // failure.
  EXPECT_EQ(readJSON("null"), NSNull::null());
  // Whitespace may stand around every value, a top-level null included.
  for (const char* text : {"null ", "null\n", "\nnull\r", " \tnull \t", "true ", " false\n", "1 ", "\"a\" "}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(readJSON(text));
  }
  EXPECT_EQ(readJSON("\nnull\r"), NSNull::null());
  EXPECT_FALSE(readJSON("null x"));
  EXPECT_FALSE(readJSON("null null"));

  // The escaped pair d83d de00 joins into one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
  // The last expected string is given its length of 3, since a zero byte would otherwise end it
  // after "a".
  const struct {
    const char* text;
    std::string expected;
  } strings[] = {
      {R"("")", ""},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u00E9")", "\u00e9\u00e9"},
      {R"("\ud83d\ude00")", "\U0001F600"},
      {"\"\u00e9\U0001F600\"", "\u00e9\U0001F600"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
  };
  for (const auto& c : strings) {
    SCOPED_TRACE(c.text);
    auto string = ref_cast<NSString>(readJSON(c.text));
    ASSERT_TRUE(string);
    EXPECT_EQ(string->str(), c.expected);
  }
}

TEST(JSONObjectWithData, RefusesWhatIsNotJSON) {
  // Beyond broken syntax, the list has numbers out of range, a lone surrogate escape, a raw tab
  // inside a string, bytes that are not valid UTF-8 (C0 80 is an overlong zero) and a byte order
  // mark with nothing after it.
  const char* cases[] = {
      "",
      " ",
      "[1,]",
      "[1",
      "{\"a\":}",
      "{\"a\" 1}",
      "{'a':1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[NaN]",
      "[1e400]",
      "[-1e400]",
      "1e309",
      "[true false]",
      "nul",
      "[tru]",
      "[1] 2",
      "{} x",
      "[\"\\x\"]",
      "[\"\\ud800\"]",
      "[\"a\tb\"]",
      "\"abc",
      "\xFF",
      "[\"\xC0\x80\"]",
      "\xEF\xBB\xBF",
      "[1]]",
      "// c\n[1]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Ref<NSError> error;
    // Fragments are allowed here so that texts such as "nul" and "1e309" are refused for their
    // content and not for being bare values.
    EXPECT_FALSE(readJSON(text, vq::platform::NSJSONReadingFragmentsAllowed, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error->code(), 3840);
    EXPECT_FALSE(debugDescription(error).empty());
  }
  // Null data is refused like bad text, and a failure without an error pointer must still just
  // return null.
  EXPECT_FALSE(NSJSONSerialization::JSONObjectWithData(nullptr, 0));
  EXPECT_FALSE(readJSON("[1,]", 0, nullptr));
}

TEST(JSONObjectWithData, ErrorSaysWhatAndWhere) {
  const std::string text = "[1,\n  2,\n  x]";
  Ref<NSError> error;
  ASSERT_FALSE(readJSON(text, 0, &error));
  ASSERT_TRUE(error);
  EXPECT_NE(debugDescription(error).find("line 3, column 3"), std::string::npos) << debugDescription(error);
  auto index = ref_cast<NSNumber>(
      error->userInfo()->objectForKey(NSString::stringWithUTF8String("NSJSONSerializationErrorIndex")));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->unsignedLongLongValue(), text.find('x'));

  ASSERT_FALSE(readJSON("[1, 1e999]", 0, &error));
  EXPECT_NE(debugDescription(error).find("range"), std::string::npos) << debugDescription(error);
  ASSERT_FALSE(readJSON("[\"ok\", \"a\xFF\"]", 0, &error));
  // Offsets count from 0: the bad byte follows the a at offset 8.
  EXPECT_NE(debugDescription(error).find("byte 9"), std::string::npos) << debugDescription(error);
}

// Data after the top-level value is reported at its first byte, whatever the value and the blanks
// between them.
TEST(JSONObjectWithData, DataAfterTheValueIsReportedWhereItStarts) {
  // In "[1]\n  x" the value ends at offset 3, the newline and two spaces take 3 to 5, and x is at
  // 6. For "null]" the bracket at 4 is the fault, not the literal before it.
  const struct {
    std::string_view text;
    std::size_t offset;
  } cases[] = {
      {"[1]\n  x", 6},   {"[1] 2", 4},  {"{} x", 3}, {"[1]x", 3},        {"[1]]", 3}, {"{\"a\":1}\n\n 5", 10},
      {"[[]] \"s\"", 5}, {"[1] {}", 4}, {"1 x", 2},  {"\"a\" \"b\"", 4}, {"[1],", 3}, {"{}\t\r\n:", 5},
      {"true false", 5}, {"null]", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Ref<NSError> error;
    ASSERT_FALSE(readJSON(c.text, vq::platform::NSJSONReadingFragmentsAllowed, &error));
    ASSERT_TRUE(error);
    const auto index = ref_cast<NSNumber>(
        error->userInfo()->objectForKey(NSString::stringWithUTF8String("NSJSONSerializationErrorIndex")));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->unsignedLongLongValue(), c.offset) << debugDescription(error);
  }
}

TEST(JSONObjectWithData, FragmentsOnlyWithTheirOption) {
  for (const char* fragment : {"1", "\"a\"", "null", "true", " 2.5 "}) {
    SCOPED_TRACE(fragment);
    EXPECT_FALSE(readJSON(fragment, 0));
    // The mutability options must not let fragments through by themselves.
    EXPECT_FALSE(
        readJSON(fragment, vq::platform::NSJSONReadingMutableContainers | vq::platform::NSJSONReadingMutableLeaves));
    EXPECT_TRUE(readJSON(fragment, vq::platform::NSJSONReadingFragmentsAllowed));
  }
  EXPECT_TRUE(ref_cast<NSArray>(readJSON(" [ ] ", 0)));
  EXPECT_TRUE(ref_cast<NSDictionary>(readJSON("{}", 0)));
}

TEST(JSONObjectWithData, SkipsAByteOrderMark) {
  auto array = ref_cast<NSArray>(readJSON("\xEF\xBB\xBF[1]", 0));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->count(), 1u);
  // Only one mark is skipped; a second one counts as content and is refused.
  EXPECT_FALSE(readJSON("\xEF\xBB\xBF\xEF\xBB\xBF[1]", 0));
}

TEST(JSONObjectWithData, LastOfDuplicateKeysWins) {
  auto dictionary = ref_cast<NSDictionary>(readJSON(R"({"a":1,"b":2,"a":3})"));
  ASSERT_TRUE(dictionary);
  ASSERT_EQ(dictionary->count(), 2u);
  EXPECT_EQ(ref_cast<NSNumber>(dictionary->objectForKey(vq::platform::box("a")))->longLongValue(), 3);
  // The key stays in its first place though its value came last.
  EXPECT_EQ(ref_cast<NSString>(dictionary->entries()[0].first)->str(), "a");

  // Small and large objects alike: keys k0 … k(n-1), then k0 and the middle key again.
  for (int size : {2, 8, 9, 40}) {
    SCOPED_TRACE(size);
    std::string text = "{";
    for (int i = 0; i < size; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k0\":-1,\"k" + std::to_string(size / 2) + "\":-2}";
    auto object = ref_cast<NSDictionary>(readJSON(text));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->count(), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
      // For size 9, k0 becomes -1 and k4 becomes -2, while the other keys keep their index.
      const long long expected = i == 0 ? -1 : i == size / 2 ? -2 : i;
      EXPECT_EQ(ref_cast<NSString>(object->entries()[static_cast<std::size_t>(i)].first)->str(),
                "k" + std::to_string(i));
      EXPECT_EQ(ref_cast<NSNumber>(object->objectForKey(vq::platform::box("k" + std::to_string(i))))->longLongValue(),
                expected);
    }
    EXPECT_FALSE(object->objectForKey(vq::platform::box("k" + std::to_string(size))));
  }
}

TEST(JSONObjectWithData, MutableContainersOption) {
  const char* text = R"({"a":{"b":[{}]}})";
  auto root = ref_cast<vq::platform::NSMutableDictionary>(readJSON(text, vq::platform::NSJSONReadingMutableContainers));
  ASSERT_TRUE(root);
  auto inner = ref_cast<vq::platform::NSMutableDictionary>(root->objectForKey(vq::platform::box("a")));
  ASSERT_TRUE(inner);
  // Without the option the same text gives a dictionary that cannot be changed.
  EXPECT_FALSE(ref_cast<vq::platform::NSMutableDictionary>(readJSON(text, 0)));

  // The dictionary keeps working as it grows past a handful of entries and shrinks again.
  for (int i = 0; i < 20; ++i) root->setObjectForKey(vq::platform::box(i), vq::platform::box("n" + std::to_string(i)));
  root->setObjectForKey(vq::platform::box(-5), vq::platform::box("n5"));
  for (int i = 0; i < 20; i += 2) root->removeObjectForKey(vq::platform::box("n" + std::to_string(i)));
  // One entry from the text plus 20 added makes 21. Setting n5 again replaces its value and adds
  // nothing, and removing the ten even keys leaves 11.
  EXPECT_EQ(root->count(), 11u);
  EXPECT_TRUE(root->objectForKey(vq::platform::box("a")));
  EXPECT_FALSE(root->objectForKey(vq::platform::box("n4")));
  EXPECT_EQ(ref_cast<NSNumber>(root->objectForKey(vq::platform::box("n5")))->longLongValue(), -5);
  EXPECT_EQ(ref_cast<NSNumber>(root->objectForKey(vq::platform::box("n19")))->longLongValue(), 19);
  // Order survives the removals: with n0 gone, n1 comes straight after "a".
  EXPECT_EQ(ref_cast<NSString>(root->entries()[1].first)->str(), "n1");
}

TEST(JSONObjectWithData, NestingLimit) {
  const std::size_t limit = NSJSONSerialization::kMaximumNestingDepth;
  ASSERT_EQ(limit, 512u);
  EXPECT_TRUE(readJSON(nested(limit, "[", "1", "]"), 0));
  // The innermost [] counts as a level too: 511 objects around it make 512 and pass, while 512
  // objects make 513 and fail.
  EXPECT_TRUE(readJSON(nested(limit - 1, "{\"a\":", "[]", "}"), 0));
  EXPECT_FALSE(readJSON(nested(limit, "{\"a\":", "[]", "}"), 0));
  // One level too many and a huge depth must both end in the same error, so the reader has to stop
  // at the limit however deep the text goes.
  for (std::size_t depth : {limit + 1, std::size_t{100000}}) {
    SCOPED_TRACE(depth);
    Ref<NSError> error;
    EXPECT_FALSE(readJSON(nested(depth, "[", "", "]"), 0, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(debugDescription(error).find("Nesting deeper than 512"), std::string::npos) << debugDescription(error);
  }
  EXPECT_FALSE(readJSON(std::string(100000, '['), 0));
}

TEST(JSONObjectWithData, LargeDocument) {
  std::string text = "[";
  for (int i = 0; i < 200000; ++i) {
    if (i != 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"item","tags":["a","b"],"ok":true})";
  }
  text += ']';
  // Keeps the text above 8 MiB should the generated items ever change.
  ASSERT_GT(text.size(), std::size_t{8} << 20);
  auto array = ref_cast<NSArray>(readJSON(text, 0));
  ASSERT_TRUE(array);
  ASSERT_EQ(array->count(), 200000u);
  auto last = ref_cast<NSDictionary>(array->objectAtIndex(199999));
  // The last item holding its own id shows that the document was read through to its end.
  EXPECT_EQ(ref_cast<NSNumber>(last->objectForKey(vq::platform::box("id")))->longLongValue(), 199999);
}

}  // namespace
