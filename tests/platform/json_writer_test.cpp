/*
 * Builds small object trees by hand, has them written as JSON, and compares the bytes with texts
 * spelled out here or made by a plain second implementation. The helpers at the top turn a refused
 * write into a marker text, so most checks are one string comparison. Fixed texts cover layout,
 * escapes and numbers. Large generated sets cover values and lengths that are hard to list, in
 * some cases by reading the output back. The remaining tests look at refusals and their errors,
 * the nesting limit, and the zero bytes behind the text. Random inputs come from fixed seeds, so a
 * failing value turns up again on the next run.
 */
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::box;
using vq::platform::id;
using vq::platform::make;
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

// Null data becomes "(nil)", which cannot be mistaken for JSON, so a refused write fails a
// comparison instead of being dereferenced.
std::string textOf(const Ref<NSData>& data) {
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(nil)");
}

// No error is asked for here. Tests that care about the reason for a refusal call
// dataWithJSONObject themselves.
std::string write(const id& object, vq::platform::NSJSONWritingOptions options = 0) {
  return textOf(NSJSONSerialization::dataWithJSONObject(object, options));
}

// The initializer list lets calls nest the way the JSON does; arrayOf({}) is the empty array.
Ref<NSArray> arrayOf(std::initializer_list<id> objects) { return NSArray::arrayWithObjects(objects); }

// The expected texts list keys in the order given here, so they rely on the dictionary keeping its
// insertion order.
Ref<NSDictionary> dictionaryOf(std::initializer_list<NSDictionary::Entry> entries) {
  return NSDictionary::dictionaryWithEntries(entries);
}

// One of each kind, nested, in a fixed order.
Ref<NSDictionary> sampleTree() {
  // The value of "big" is 2^64 - 1, which fits no signed 64-bit integer, and the flags are boxed
  // as booleans so that they must come out as true and false rather than 1 and 0.
  return dictionaryOf({
      {box("name"), box("caf\u00e9 \"quoted\"\n")},
      {box("count"), box(3)},
      {box("ratio"), box(0.25)},
      {box("big"), box(18446744073709551615ULL)},
      {box("flags"), arrayOf({box(true), box(false), NSNull::null()})},
      {box("empty"), arrayOf({})},
      {box("nested"), dictionaryOf({{box("list"), arrayOf({box(-1), arrayOf({box("x")}), dictionaryOf({})})}})},
  });
}

// No space may follow a comma or colon, and keys keep their insertion order.
TEST(DataWithJSONObject, CompactHasNoWhitespace) {
  // In these raw literals a backslash is a plain character, so \n here is the two-character JSON
  // escape. The two adjacent literals join into one text.
  EXPECT_EQ(write(sampleTree()), R"({"name":"café \"quoted\"\n","count":3,"ratio":0.25,"big":18446744073709551615,)"
                                 R"("flags":[true,false,null],"empty":[],"nested":{"list":[-1,["x"],{}]}})");
}

// Pins the layout exactly: a space on both sides of each colon, empty containers closed on the
// same line, and no line break after the last brace.
TEST(DataWithJSONObject, PrettyIndentsByTwoSpaces) {
  EXPECT_EQ(write(sampleTree(), vq::platform::NSJSONWritingPrettyPrinted),
            "{\n"
            "  \"name\" : \"caf\u00e9 \\\"quoted\\\"\\n\",\n"
            "  \"count\" : 3,\n"
            "  \"ratio\" : 0.25,\n"
            "  \"big\" : 18446744073709551615,\n"
            "  \"flags\" : [\n"
            "    true,\n"
            "    false,\n"
            "    null\n"
            "  ],\n"
            "  \"empty\" : [],\n"
            "  \"nested\" : {\n"
            "    \"list\" : [\n"
            "      -1,\n"
            "      [\n"
            "        \"x\"\n"
            "      ],\n"
            "      {}\n"
            "    ]\n"
            "  }\n"
            "}");
}

// The slash, the 0x7F byte and non-ASCII characters need no escape and must pass through
// unchanged.
TEST(DataWithJSONObject, EscapesOnlyWhatRFC8259Requires) {
  const char* const kShort[] = {"\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
                                "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
                                "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
                                "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  for (int c = 0; c < 0x20; ++c) {
    SCOPED_TRACE(c);
    // Long texts take the eight-bytes-at-a-time path as well.
    const std::string text = "abcdefgh" + std::string(1, static_cast<char>(c)) + "ijklmnopq";
    // Eight plain bytes come first, so the control character is the first byte of the second
    // eight-byte group, with nine more plain bytes after it.
    EXPECT_EQ(write(arrayOf({box(text)})), std::string("[\"abcdefgh") + kShort[c] + "ijklmnopq\"]");
  }
  // Only the quote and the backslash gain a backslash. The two-byte and four-byte UTF-8 characters
  // come out byte for byte.
  EXPECT_EQ(write(arrayOf({box("a\"b\\c/d\x7F\u00e9\U0001F600")})), "[\"a\\\"b\\\\c/d\x7F\u00e9\U0001F600\"]");
  // Two escapes in one text, at bytes 10 and 21 of 22: one inside a full eight-byte group, the
  // other as the very last byte.
  EXPECT_EQ(write(arrayOf({box("0123456789\"0123456789\\")})), "[\"0123456789\\\"0123456789\\\\\"]");
  // Keys need the same escaping as values, and an empty text is still written with its two quotes.
  EXPECT_EQ(write(dictionaryOf({{box("k\n"), box("")}})), "{\"k\\n\":\"\"}");
}

// Each number must come out in the shortest form that gives the same value again, with its kind
// still visible: the double 12 is "12.0" while an integer 0 is "0".
TEST(DataWithJSONObject, ShortestNumbersThatReadBack) {
  const struct {
    Ref<NSNumber> number;
    const char* text;
  } cases[] = {
      {NSNumber::numberWithDouble(0.1), "0.1"},
      // A whole double keeps a point, so that it reads back as a double rather than an integer.
      {NSNumber::numberWithDouble(100.0), "100.0"},
      {NSNumber::numberWithDouble(12.0), "12.0"},
      {NSNumber::numberWithDouble(-3.0), "-3.0"},
      {NSNumber::numberWithDouble(-0.0), "-0.0"},
      {NSNumber::numberWithDouble(0.0), "0.0"},
      {NSNumber::numberWithDouble(9007199254740992.0), "9007199254740992.0"},
      {NSNumber::numberWithDouble(1e21), "1e+21"},
      {NSNumber::numberWithDouble(1e300), "1e+300"},
      {NSNumber::numberWithDouble(5e-324), "5e-324"},
      {NSNumber::numberWithDouble(1.7976931348623157e308), "1.7976931348623157e+308"},
      {NSNumber::numberWithLongLong(std::numeric_limits<long long>::min()), "-9223372036854775808"},
      {NSNumber::numberWithUnsignedLongLong(std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
      {NSNumber::numberWithBool(true), "true"},
      {NSNumber::numberWithInt(0), "0"},
  };
  // A bare number is refused at the top level by default, so each one is wrapped in an array and
  // the brackets are added to the expected text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write(arrayOf({c.number})), std::string("[") + c.text + "]");
  }
}

// Random doubles of every magnitude, and whole ones among them, read back as the same double and as
// a double (never an integer), no more than ".0" longer than std::to_chars's shortest form.
TEST(DataWithJSONObject, DoublesReadBackAsTheSameDouble) {
  std::mt19937_64 random(20261225);
  std::vector<double> doubles;
  for (int i = 0; i < 20000; ++i) {
    // Any 64 random bits read as a double spread the values over all exponents. NaN and the
    // infinities are left out because the writer refuses them.
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) doubles.push_back(value);
    // Whole numbers from 1 to beyond 2^64, where the shortest form turns to an exponent.
    doubles.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 53));
    // Drops the fraction of the value just added and flips its sign. A value below 1, such as 0.3,
    // becomes -0.0, so the sign of zero is tested too.
    doubles.push_back(-std::trunc(doubles.back()));
  }
  std::vector<id> numbers;
  for (const double value : doubles) numbers.push_back(NSNumber::numberWithDouble(value));
  // All numbers go through one write and one read. If either fails, the check below stops the test
  // before the result is used.
  const auto read = ref_cast<NSArray>(
      NSJSONSerialization::JSONObjectWithData(NSJSONSerialization::dataWithJSONObject(make<NSArray>(numbers), 0), 0));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->count(), doubles.size());
  for (std::size_t i = 0; i < doubles.size(); ++i) {
    const auto number = ref_cast<NSNumber>(read->objectAtIndex(i));
    ASSERT_TRUE(number);
    // A whole double written without its point would come back equal in value but as an integer,
    // which only this check notices.
    ASSERT_EQ(number->kind(), NSNumber::Kind::floating) << doubles[i];
    // Bits are compared because == takes -0.0 and 0.0 as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(number->doubleValue()), std::bit_cast<std::uint64_t>(doubles[i]));
    char shortest[32];
    const auto length = std::to_chars(shortest, shortest + sizeof shortest, doubles[i]).ptr - shortest;
    // Two bytes are for the brackets and two for a possible ".0". For 100.0 the shortest form is
    // "100", so the limit is 3 + 2 + 2 = 7, exactly the size of "[100.0]".
    ASSERT_LE(write(arrayOf({numbers[i]})).size(), static_cast<std::size_t>(length) + 2 + 2) << doubles[i];
  }
}

// Integers of every length, the edges around each power of ten among them, against std::to_chars.
TEST(DataWithJSONObject, IntegersAsStdToCharsWritesThem) {
  std::vector<id> numbers;
  std::string expected = "[";
  // Adds one value to the input and its digits to the expected text together, so the two stay in
  // step. The argument's type picks both the boxing and the std::to_chars overload, signed or
  // unsigned.
  auto add = [&](auto value) {
    numbers.push_back(box(value));
    // The longest values, such as -9223372036854775808, take 20 characters.
    char digits[24];
    expected.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    expected += ',';
  };
  add(std::numeric_limits<long long>::min());
  add(std::numeric_limits<long long>::max());
  add(std::numeric_limits<unsigned long long>::max());
  std::uint64_t power = 1;
  // Runs from 10^0 to 10^19, the largest power of ten in 64 bits. The multiplication after the
  // last round wraps around, which is defined for unsigned values, and its result is not used.
  for (int exponent = 0; exponent < 20; ++exponent, power *= 10) {
    // Where the digit count changes: for 1000 these are 999, 1000 and 1001, and for the first
    // power 0, 1 and 2.
    for (const std::uint64_t value : {power - 1, power, power + 1}) {
      add(value);
      // Larger values have no negative counterpart in a long long. This leaves out the three
      // values around 10^19.
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
        add(-static_cast<long long>(value));
      }
    }
  }
  std::mt19937_64 random(20261224);
  for (int i = 0; i < 20000; ++i) {
    // Uniform in the number of bits, so that short numbers are as common as long ones.
    const std::uint64_t value = random() >> (random() % 64);
    // Even rounds add unsigned values. Odd rounds add signed ones, and every second of those has
    // its sign flipped.
    if (i % 2 == 0) {
      add(value);
    } else {
      add(static_cast<long long>(value) / (i % 4 == 1 ? 1 : -1));
    }
  }
  // Each value left a comma behind, so the last one is turned into the closing bracket. This needs
  // at least one value.
  expected.back() = ']';
  EXPECT_EQ(write(NSArray::arrayWithArray(std::move(numbers))), expected);
}

// Texts of every short length with the characters that need an escape at every place, and random
// longer ones, as values and as keys, against a plain escaper.
TEST(DataWithJSONObject, TextsAsAPlainEscaperWritesThem) {
  // The reference result: one byte at a time, with no fast path, so that it can be checked by eye.
  auto escaped = [](std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
      // Where char is signed, the bytes of UTF-8 characters are negative and would pass the test
      // for less than 0x20.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (byte < 0x20) {
        // Starts at byte 8. The null entry stands for byte 11, which falls back to the numeric
        // form "u000b".
        const char* const named[] = {"b", "t", "n", nullptr, "f", "r"};
        const char* const name = byte >= 8 && byte <= 13 ? named[byte - 8] : nullptr;
        char code[8];
        std::snprintf(code, sizeof code, "u%04x", byte);
        out += '\\';
        out += name != nullptr ? name : code;
      } else {
        out += c;
      }
    }
    return out + '"';
  };
  // The zero byte needs an explicit length, since a view made from the bare literal would end
  // before it and be empty.
  const std::string_view kSpecial[] = {std::string_view("\0", 1), "\x01", "\b", "\t", "\n", "\x0b", "\f", "\r",
                                       "\x1f", "\"", "\\"};
  // Includes close neighbours of the escaped bytes: the space is the first byte above the control
  // characters, and "!" comes right before the quote.
  const std::string_view kPlain[] = {"a", "Z", " ", "/", "\x7f", "\u00e9", "\u20ac", "\U0001F600", "~", "!"};
  std::vector<std::string> texts;
  // Lengths 0 to 40 give 820 places, each tried with 11 special bytes, so an escape meets every
  // offset in an eight-byte group and every short tail behind it.
  for (std::size_t length = 0; length <= 40; ++length) {
    texts.push_back(std::string(length, 'x'));
    for (std::size_t at = 0; at < length; ++at) {
      for (const auto special : kSpecial) {
        std::string text(length, 'x');
        text.replace(at, 1, special);
        texts.push_back(std::move(text));
      }
    }
  }
  // Longer than the pieces the writer builds its text from, with escapes throughout.
  std::string longText(150000, 'y');
  // The step is odd, so successive line breaks fall at different offsets within an eight-byte
  // group.
  for (std::size_t at = 0; at < longText.size(); at += 997) longText[at] = '\n';
  texts.push_back(std::move(longText));
  texts.push_back(std::string(100000, 'z'));
  // Every byte escaped, in the longest form, across the blocks the writer reserves room for, with
  // an odd count of plain bytes in front so that the blocks' ends fall inside a word.
  texts.push_back("abc" + std::string(3000, '\x01'));
  // The same with two-byte escapes: five plain bytes in front, then 6002 bytes of escapes.
  texts.push_back("abcde" + std::string(3001, '"'));
  std::mt19937 random(1224);
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    // From 0 to 69 pieces, about one in eight of them needing an escape. Plain pieces can be
    // several bytes long, so character and byte offsets differ.
    const auto pieces = random() % 70;
    for (unsigned piece = 0; piece < pieces; ++piece) {
      text += random() % 8 == 0 ? kSpecial[random() % std::size(kSpecial)] : kPlain[random() % std::size(kPlain)];
    }
    texts.push_back(std::move(text));
  }
  std::vector<id> values;
  std::vector<NSDictionary::Entry> entries;
  std::string expectedArray = "[";
  std::string expectedDictionary = "{";
  for (const auto& text : texts) {
    values.push_back(box(text));
    expectedArray += escaped(text) + ',';
  }
  // Every seventh text also serves as a key. No text contains a digit, so the appended index makes
  // each key different even where two texts are the same.
  for (std::size_t i = 0; i < texts.size(); i += 7) {
    entries.emplace_back(box(texts[i] + std::to_string(i)), box(1));
    expectedDictionary += escaped(texts[i] + std::to_string(i)) + ":1,";
  }
  expectedArray.back() = ']';
  expectedDictionary.back() = '}';
  EXPECT_EQ(write(NSArray::arrayWithArray(std::move(values))), expectedArray);
  EXPECT_EQ(write(make<NSDictionary>(std::move(entries))), expectedDictionary);
}

// Each refusal must return null and fill in an error whose debug description names the cause.
TEST(DataWithJSONObject, RefusesWhatJSONCannotHold) {
  const auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(0);
  const unsigned char byte = 0xFF;
  const struct {
    id object;
    const char* reason;
  } cases[] = {
      {nullptr, "top level"},
      {box("text"), "top level"},
      {box(5), "top level"},
      {NSNull::null(), "top level"},
      {arrayOf({date}), "NSDate"},
      {arrayOf({NSData::dataWithBytes(&byte, 1)}), "NSData"},
      {arrayOf({box(std::set<int>{1})}), "NSSet"},
      {arrayOf({box(std::chrono::seconds(1))}), "class"},
      {dictionaryOf({{box(1), box("one")}}), "key"},
      {arrayOf({box(std::nan(""))}), "Non-finite"},
      {arrayOf({box(-INFINITY)}), "Non-finite"},
      {dictionaryOf({{box("a"), arrayOf({box(1), dictionaryOf({{box("b"), date}})})}}), "NSDate"},
  };
  // The reason is only a piece of the message, so wording around it may change. The last case puts
  // the date inside an array inside a dictionary, so the check must reach nested values.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Declared inside the loop, so an error left over from an earlier case cannot satisfy the
    // check.
    Ref<NSError> error;
    EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(c.object, vq::platform::NSJSONWritingPrettyPrinted, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error->code(), 3852);
    auto reason = ref_cast<NSString>(error->userInfo()->objectForKey(box("NSDebugDescription")));
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->str().find(c.reason), std::string::npos) << reason->str();
  }
  // Callers may pass no place for the error; the refusal must still come back as null.
  EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(arrayOf({box(NAN)}), 0, nullptr));
}

// The option admits texts, numbers and null at the top level, and nothing more: a null pointer and
// a date are still refused.
TEST(DataWithJSONObject, FragmentsWithTheirOption) {
  const auto fragments = vq::platform::NSJSONWritingFragmentsAllowed;
  EXPECT_EQ(write(box("a/b"), fragments), "\"a/b\"");
  EXPECT_EQ(write(box(-7), fragments), "-7");
  EXPECT_EQ(write(box(false), fragments), "false");
  EXPECT_EQ(write(NSNull::null(), fragments), "null");
  EXPECT_EQ(write(nullptr, fragments), "(nil)");
  EXPECT_EQ(write(vq::platform::NSDate::date(), fragments), "(nil)");
}

TEST(DataWithJSONObject, NestingLimitAndSelfContainingContainers) {
  // The empty array is already one level, so the loop below adds one fewer than the maximum.
  id tree = arrayOf({});
  for (std::size_t depth = 1; depth < NSJSONSerialization::kMaximumNestingDepth; ++depth) tree = arrayOf({tree});
  // Each level writes one "[" and one "]", so the deepest accepted tree gives exactly two bytes
  // per level.
  EXPECT_EQ(write(tree).size(), 2 * NSJSONSerialization::kMaximumNestingDepth);
  Ref<NSError> error;
  // One more array around the accepted tree crosses the limit, which shows that the limit itself
  // is still allowed.
  EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(arrayOf({tree}), 0, &error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->userInfo()->description().find("Nesting deeper than 512"), std::string::npos);

  auto loop = vq::platform::NSMutableDictionary::dictionary();
  loop->setObjectForKey(box(1), box("a"));
  // The dictionary contains itself through an array, so comparing a container with its direct
  // parent would not find the loop.
  loop->setObjectForKey(arrayOf({loop}), box("self"));
  EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(loop, vq::platform::NSJSONWritingPrettyPrinted, &error));
  ASSERT_TRUE(error);
  // The same error variable still held the nesting error, so the text also shows that this call
  // replaced it.
  EXPECT_NE(error->userInfo()->description().find("contains itself"), std::string::npos);
  // References are counted, so the loop would keep the dictionary alive for good. Once it is
  // broken, the same dictionary can be written again.
  loop->removeObjectForKey(box("self"));
  EXPECT_EQ(write(loop), "{\"a\":1}");
}

// The bytes after the text are zeros, as NSData promises, so that a reader may parse the text
// where it is. (AddressSanitizer fills new memory with other bytes, so one left unwritten shows.)
TEST(DataWithJSONObject, TheSpareBytesAfterTheTextAreZeros) {
  for (std::size_t length : {1u, 100u, 3000u}) {
    SCOPED_TRACE(length);
    const auto data = NSJSONSerialization::dataWithJSONObject(arrayOf({box(std::string(length, 'a'))}), 0);
    ASSERT_TRUE(data);
    // The slack must be checked first: the loop below reads past length() and may do so only
    // within it.
    ASSERT_GE(data->slack(), NSData::kReadableSlack);
    const auto* bytes = static_cast<const unsigned char*>(data->bytes());
    for (std::size_t i = 0; i < NSData::kReadableSlack; ++i) ASSERT_EQ(bytes[data->length() + i], 0) << i;
  }
}

// Checks both layouts against the reader, which must ignore the added whitespace.
TEST(DataWithJSONObject, CompactAndPrettyReadBackToTheSameTree) {
  const auto tree = sampleTree();
  for (auto options : {vq::platform::NSJSONWritingOptions{0}, vq::platform::NSJSONWritingPrettyPrinted}) {
    SCOPED_TRACE(options);
    const auto data = NSJSONSerialization::dataWithJSONObject(tree, options);
    ASSERT_TRUE(data);
    auto again = ref_cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(data, 0));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEqual(tree.get()));
    // Equality takes true for 1; the kinds must come back too.
    auto flags = ref_cast<NSArray>(again->objectForKey(box("flags")));
    EXPECT_TRUE(ref_cast<NSNumber>(flags->objectAtIndex(0))->isBoolean());
    EXPECT_EQ(ref_cast<NSNumber>(again->objectForKey(box("big")))->kind(), NSNumber::Kind::unsignedInteger);
    // Writing the tree that was read must give the same bytes, so key order and number forms
    // survive the round trip, which equality alone would not show.
    EXPECT_EQ(write(again, options), textOf(data));
  }
}

}  // namespace
