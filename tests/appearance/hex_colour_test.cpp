/*
 * Checks how hexadecimal text becomes an NSColor, both by direct C++ calls and by messages sent
 * through the object runtime. A table of inputs and a random comparison with std::from_chars pin
 * down which texts are read and which bits feed which channel. The later tests look at the
 * published category: its selectors and type encodings, its answer to nil, and how subclasses made
 * at run time take over the factory or the initialiser. Those overrides record into two global
 * lists, which a test must clear before it sends messages.
 */
#include "Vestiquarion_macOS/appearance/hex_colour.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::initWithRgb;
using Vestiquarion_macOS::initWithRgba;
using vq::platform::Class;
using vq::platform::id;
using vq::platform::msgSend;
using vq::platform::NSColor;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::SEL;

using Bytes3 = std::array<int, 3>;
using Bytes4 = std::array<int, 4>;

// Channels are written as the bytes they come from; each component must be exactly byte / 255.0.
void expectComponents(const Ref<NSColor>& color, const Bytes4& bytes, std::optional<double> alpha = {}) {
  // A failure here leaves only this helper, before the null colour is dereferenced; the calling
  // test goes on.
  ASSERT_TRUE(color);
  EXPECT_EQ(color->redComponent(), bytes[0] / 255.0);
  EXPECT_EQ(color->greenComponent(), bytes[1] / 255.0);
  EXPECT_EQ(color->blueComponent(), bytes[2] / 255.0);
  // A given alpha replaces the fourth byte, which is then ignored.
  EXPECT_EQ(color->alphaComponent(), alpha ? *alpha : bytes[3] / 255.0);
}

// Without an alpha argument initWithRgb gives an opaque colour: 255 / 255.0 is exactly 1.0.
Bytes4 withAlpha(const Bytes3& rgb) { return {rgb[0], rgb[1], rgb[2], 255}; }

id allocated(Class cls) { return msgSend<id>(cls, "alloc"); }

Ref<NSString> text(std::string_view value) { return NSString::stringWithUTF8String(value); }

// Sends the message by name, so the published method and its argument conversion are tested, not
// just the C++ function behind it.
Ref<NSColor> bySelector(std::string_view selector, std::string_view value) {
  return msgSend<Ref<NSColor>>(allocated(NSColor::classObject()), selector, text(value));
}

struct HexCase {
  // A std::string, so that a case can hold a NUL byte within its length.
  std::string input;
  // Absent means that no colour may come back, which differs from black, whose bytes are all 0.
  std::optional<Bytes3> rgb;   // red, green, blue bytes through initWithRgb
  std::optional<Bytes4> rgba;  // red, green, blue, alpha bytes through initWithRgba
};

// The channels come from the low end of the 64-bit value, whatever the number of digits: three
// bytes for rgb, four for rgba. So "FF8000" read as rgba is 0x00FF8000, with red 0 and alpha 0,
// and "FFF" is 0x000FFF, not a shorthand for white.
const std::vector<HexCase>& hexCases() {
  static const std::vector<HexCase> cases = {
      {"FF8000", Bytes3{0xFF, 0x80, 0x00}, Bytes4{0x00, 0xFF, 0x80, 0x00}},
      {"ff8000", Bytes3{0xFF, 0x80, 0x00}, Bytes4{0x00, 0xFF, 0x80, 0x00}},
      {"FF000080", Bytes3{0x00, 0x00, 0x80}, Bytes4{0xFF, 0x00, 0x00, 0x80}},
      {"FF0000", Bytes3{0xFF, 0x00, 0x00}, Bytes4{0x00, 0xFF, 0x00, 0x00}},
      {"FFF", Bytes3{0x00, 0x0F, 0xFF}, Bytes4{0x00, 0x00, 0x0F, 0xFF}},
      {"12345678", Bytes3{0x34, 0x56, 0x78}, Bytes4{0x12, 0x34, 0x56, 0x78}},
      {"123456789aBcDeF0", Bytes3{0xBC, 0xDE, 0xF0}, Bytes4{0x9A, 0xBC, 0xDE, 0xF0}},
      {"0", Bytes3{0, 0, 0}, Bytes4{0, 0, 0, 0}},
      {"-0", Bytes3{0, 0, 0}, Bytes4{0, 0, 0, 0}},
      {"+FF", Bytes3{0x00, 0x00, 0xFF}, Bytes4{0x00, 0x00, 0x00, 0xFF}},
      // Negative values are two's complement: -1 is all ones, -FF is ...FFFF01.
      {"-1", Bytes3{0xFF, 0xFF, 0xFF}, Bytes4{0xFF, 0xFF, 0xFF, 0xFF}},
      {"-FF", Bytes3{0xFF, 0xFF, 0x01}, Bytes4{0xFF, 0xFF, 0xFF, 0x01}},
      // The 64-bit limits: 2^63 - 1 and -2^63 are the extremes.
      {"7FFFFFFFFFFFFFFF", Bytes3{0xFF, 0xFF, 0xFF}, Bytes4{0xFF, 0xFF, 0xFF, 0xFF}},
      {"-8000000000000000", Bytes3{0, 0, 0}, Bytes4{0, 0, 0, 0}},
      {"8000000000000000", std::nullopt, std::nullopt},
      {"-8000000000000001", std::nullopt, std::nullopt},
      {"FFFFFFFFFFFFFFFF", std::nullopt, std::nullopt},
      {"10000000000000000", std::nullopt, std::nullopt},
      {"7FFFFFFFFFFFFFFF0", std::nullopt, std::nullopt},
      // Leading zeros never overflow.
      {"0000000000000000000FF", Bytes3{0x00, 0x00, 0xFF}, Bytes4{0x00, 0x00, 0x00, 0xFF}},
      {"-00000000000000000008000000000000000", Bytes3{0, 0, 0}, Bytes4{0, 0, 0, 0}},
      // No prefix, no white space, nothing but one sign and digits.
      {"#FF0000", std::nullopt, std::nullopt},
      {"0xFF0000", std::nullopt, std::nullopt},
      {"0XFF", std::nullopt, std::nullopt},
      {" FF0000", std::nullopt, std::nullopt},
      {"FF0000 ", std::nullopt, std::nullopt},
      {"\tFF", std::nullopt, std::nullopt},
      {"FF\n", std::nullopt, std::nullopt},
      {"FF 00 00", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"--1", std::nullopt, std::nullopt},
      {"1-", std::nullopt, std::nullopt},
      {"FG", std::nullopt, std::nullopt},
      {std::string("FF\0", 3), std::nullopt, std::nullopt},
      {"\xEF\xBC\xA6\xEF\xBC\xA6", std::nullopt, std::nullopt},  // fullwidth "FF"
      {"F\xFF", std::nullopt, std::nullopt},                     // ill-formed UTF-8
  };
  return cases;
}

TEST(HexColour, TableByDirectCallAndBySelector) {
  for (const auto& c : hexCases()) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    // The first row holds the direct calls, the second the messages; within a row rgb comes before
    // rgba, as the structured binding below expects.
    const Ref<NSColor> results[][2] = {
        {initWithRgb(c.input), initWithRgba(c.input)},
        {bySelector("initWithRgb:", c.input), bySelector("initWithRgba:", c.input)},
    };
    for (const auto& [rgb, rgba] : results) {
      if (c.rgb) {
        expectComponents(rgb, withAlpha(*c.rgb));
      } else {
        EXPECT_FALSE(rgb);
      }
      if (c.rgba) {
        expectComponents(rgba, *c.rgba);
      } else {
        EXPECT_FALSE(rgba);
      }
    }
  }
}

// The table-driven reading against std::from_chars on random texts: digits of both cases, signs,
// stray characters, and lengths around the point where overflow checks begin (15 and 16 digits).
TEST(HexColour, ReadingAgreesWithFromCharsOnRandomTexts) {
  // An independent reading of the same grammar, returning the signed value or nothing.
  const auto reference = [](std::string_view text) -> std::optional<std::int64_t> {
    // One sign at most, and only first; from_chars itself takes "-" only.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    const bool minus = !text.empty() && text.front() == '-';
    const std::string_view digits = minus ? text.substr(1) : text;
    // Refuses a lone sign and every double one: "+-1" has both flags set, "--1" leaves digits
    // starting with "-", and "++1" leaves them starting with "+".
    if (digits.empty() || digits.front() == '+' || digits.front() == '-' || (plus && minus)) return std::nullopt;
    std::int64_t value = 0;
    // The minus stays in the parsed text, so that -2^63 is read although 2^63 alone would not fit.
    // In base 16 from_chars takes no "0x" prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Overflow shows in the error, a stray character in the end: "12g" stops at the "g".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  };
  // The seed is fixed, so each run tries the same texts and a failure can be repeated.
  std::mt19937 random(71);
  // The first 22 characters must remain the hex digits in both cases, since the loop below draws
  // from them with random() % 22.
  constexpr std::string_view kCharacters = "0123456789abcdefABCDEF0123456789fF+-xg #";
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    // Lengths run from 0 to 18, before a sign may be put in front.
    const std::size_t length = random() % 19;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly digits, so that most texts read.
      text += random() % 16 == 0 ? kCharacters[random() % kCharacters.size()] : kCharacters[random() % 22];
    }
    // A quarter of the texts get a sign in front, which may yield a lone sign or a double one.
    if (random() % 4 == 0) text.insert(0, random() % 2 ? "-" : "+");
    SCOPED_TRACE("input \"" + text + "\"");
    const std::optional<std::int64_t> expected = reference(text);
    const Ref<NSColor> colour = initWithRgba(text);
    // An assertion, because the lines below dereference the colour.
    ASSERT_EQ(static_cast<bool>(colour), expected.has_value());
    if (expected) {
      // Unsigned, so that the shifts work on the two's complement bits: -FF ends in FFFFFF01 and
      // gives an alpha of 1 / 255.0.
      const auto bits = static_cast<std::uint64_t>(*expected);
      EXPECT_EQ(colour->redComponent(), static_cast<double>((bits >> 24) & 0xFF) / 255.0);
      EXPECT_EQ(colour->greenComponent(), static_cast<double>((bits >> 16) & 0xFF) / 255.0);
      EXPECT_EQ(colour->blueComponent(), static_cast<double>((bits >> 8) & 0xFF) / 255.0);
      EXPECT_EQ(colour->alphaComponent(), static_cast<double>(bits & 0xFF) / 255.0);
    }
  }
}

TEST(HexColour, AlphaPassedOnUnchanged) {
  // 2.0 and -1.0 lie outside the usual range from 0 to 1 and must come back unclamped.
  for (double alpha : {0.25, 2.0, -1.0, 0.0}) {
    SCOPED_TRACE(alpha);
    expectComponents(initWithRgb("FF8000", alpha), {0xFF, 0x80, 0x00, 0}, alpha);
    auto published =
        msgSend<Ref<NSColor>>(allocated(NSColor::classObject()), "initWithRgb:alpha:", text("FF8000"), alpha);
    expectComponents(published, {0xFF, 0x80, 0x00, 0}, alpha);
  }
  // A valid alpha does not make up for text that cannot be read.
  EXPECT_FALSE(initWithRgb("#FF8000", 0.5));
}

TEST(HexColourPublished, CategoryOnNSColor) {
  Class cls = NSColor::classObject();
  vq::platform::Category category = vq::platform::class_getCategory(cls, "Vestiquarion_macOS");
  ASSERT_NE(category, nullptr);
  auto methods = vq::platform::category_copyInstanceMethodList(category);
  const struct {
    const char* selector;
    // An encoding gives the return type, the total size of the arguments, then each argument with
    // its offset: an object back, 24 bytes, self at 0, the selector at 8, the text at 16. A double
    // at 24 brings the total to 32.
    const char* types;
  } expected[] = {
      {"initWithRgb:", "@24@0:8@16"}, {"initWithRgba:", "@24@0:8@16"}, {"initWithRgb:alpha:", "@32@0:8@16d24"}};
  // Stops on a different count, since the loop indexes both lists together; the order of the
  // methods matters too.
  ASSERT_EQ(methods.size(), std::size(expected));
  for (std::size_t i = 0; i < methods.size(); ++i) {
    SCOPED_TRACE(expected[i].selector);
    EXPECT_EQ(vq::platform::sel_getName(vq::platform::method_getName(methods[i])), expected[i].selector);
    EXPECT_EQ(vq::platform::method_getTypeEncoding(methods[i]), expected[i].types);
    // Lookup through the class must find the category's own method, not another one under the same
    // selector.
    EXPECT_EQ(vq::platform::class_getInstanceMethod(cls, vq::platform::sel_registerName(expected[i].selector)),
              methods[i]);
  }
  EXPECT_TRUE(vq::platform::category_copyClassMethodList(category).empty());
  EXPECT_TRUE(vq::platform::category_copyPropertyList(category).empty());
}

TEST(HexColourPublished, NilTextAndTheDiscardedReceiver) {
  const Ref<NSString> nil;
  EXPECT_FALSE(msgSend<id>(allocated(NSColor::classObject()), "initWithRgb:", nil));
  EXPECT_FALSE(msgSend<id>(allocated(NSColor::classObject()), "initWithRgba:", nil));
  EXPECT_FALSE(msgSend<id>(allocated(NSColor::classObject()), "initWithRgb:alpha:", nil, 1.0));
  id receiver = allocated(NSColor::classObject());
  id colour = msgSend<id>(receiver, "initWithRgb:", text("FF8000"));
  ASSERT_TRUE(colour);
  EXPECT_NE(colour, receiver) << "the factory's colour is the result, not the allocated object";
  EXPECT_EQ(colour->getClass(), NSColor::classObject());
  // The argument types are checked: a number where the text belongs is refused, while plain text
  // and an int alpha convert as a C caller's would.
  EXPECT_THROW((void)msgSend<id>(allocated(NSColor::classObject()), "initWithRgb:alpha:", 1, 1.0),
               vq::platform::NSException);
  const id plain = msgSend<id>(allocated(NSColor::classObject()), "initWithRgb:alpha:", "FF8000", 1);
  ASSERT_TRUE(plain);
  // The int alpha 1 must equal the default of the call without alpha.
  EXPECT_TRUE(plain->isEqual(initWithRgb("FF8000").get()));
}

// Subclasses of NSColor made at run time, with overrides that record their calls.
struct FactoryCall {
  // The class that the factory message was sent to.
  Class receiver;
  std::array<double, 4> components;
  // Kept so that a test can check that the initialiser returned this very object.
  id made;
};
// Global, because a method implementation is a plain function and cannot capture a test's locals.
std::vector<FactoryCall> factoryCalls;

// Implements a class method, so self is the class. The colour itself is made by NSColor.
id recordingFactory(Class self, SEL, double red, double green, double blue, double alpha) {
  id made = NSColor::colorWithRed(red, green, blue, alpha);
  factoryCalls.push_back({self, {red, green, blue, alpha}, made});
  return made;
}

struct InitCall {
  std::string text;
  double alpha;
};
std::vector<InitCall> initCalls;
// Returns the same colour each time, so a test can recognise the override's result by identity.
const Ref<NSColor>& initResult() {
  static const Ref<NSColor> result = NSColor::colorWithRed(0.125, 0.25, 0.375, 0.5);
  return result;
}

// Never reads the text as hex, so a colour comes back even for text that the real initialiser
// refuses.
id recordingInitWithRgbAlpha(id, SEL, Ref<NSString> rgb, double alpha) {
  initCalls.push_back({rgb ? rgb->str() : "(nil)", alpha});
  return initResult();
}

// Pass an empty description for a method that is not to be overridden.
Class subclassOfNSColor(const char* name, const vq::platform::runtime::MethodDescription& classMethod,
                        const vq::platform::runtime::MethodDescription& instanceMethod) {
  // A class name can be registered only once per process, and a repeated test run comes back here.
  // The descriptions are then ignored, so each name must go with one fixed set of overrides.
  if (Class existing = vq::platform::objc_getClass(name)) return existing;
  Class cls = vq::platform::objc_allocateClassPair(NSColor::classObject(), name);
  // Class methods belong to the metaclass, which is what object_getClass returns for a class.
  if (classMethod.selector != nullptr) vq::platform::class_addMethod(vq::platform::object_getClass(cls), classMethod);
  if (instanceMethod.selector != nullptr) vq::platform::class_addMethod(cls, instanceMethod);
  vq::platform::objc_registerClassPair(cls);
  return cls;
}

TEST(HexColourPublished, SubclassFactoryRuns) {
  Class tinted = subclassOfNSColor(
      "HexColourTestTinted", vq::platform::runtime::method<&recordingFactory>("colorWithRed:green:blue:alpha:"), {});
  factoryCalls.clear();
  id fromRgb = msgSend<id>(allocated(tinted), "initWithRgb:", text("FF8000"));
  id fromRgba = msgSend<id>(allocated(tinted), "initWithRgba:", text("FF000080"));
  id fromRgbAlpha = msgSend<id>(allocated(tinted), "initWithRgb:alpha:", text("12345678"), 0.25);
  EXPECT_FALSE(msgSend<id>(allocated(tinted), "initWithRgb:", text("#FF8000")));

  // Also keeps the indexing below within the recorded calls.
  ASSERT_EQ(factoryCalls.size(), 3u) << "no factory call for text that gives no value";
  // The first byte of "12345678" is dropped by the rgb reading, and the 0.25 arrives as it was
  // passed.
  const std::array<double, 4> expected[] = {
      {1.0, 0x80 / 255.0, 0.0, 1.0},
      {1.0, 0.0, 0.0, 0x80 / 255.0},
      {0x34 / 255.0, 0x56 / 255.0, 0x78 / 255.0, 0.25},
  };
  const id results[] = {fromRgb, fromRgba, fromRgbAlpha};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(factoryCalls[i].receiver, tinted);
    EXPECT_EQ(factoryCalls[i].components, expected[i]) << "red, green, blue, alpha in that order";
    EXPECT_EQ(results[i], factoryCalls[i].made) << "the factory's colour is the result";
  }
}

TEST(HexColourPublished, SubclassInitWithRgbAlphaGovernsInitWithRgb) {
  Class fixed = subclassOfNSColor("HexColourTestFixed", {},
                                  vq::platform::runtime::method<&recordingInitWithRgbAlpha>("initWithRgb:alpha:"));
  initCalls.clear();
  // This text is not hex, so a result shows that initWithRgb: hands over to the override before
  // judging the text.
  EXPECT_EQ(msgSend<id>(allocated(fixed), "initWithRgb:", text("not hex")), initResult());
  EXPECT_EQ(msgSend<id>(allocated(fixed), "initWithRgb:", Ref<NSString>()), initResult());
  ASSERT_EQ(initCalls.size(), 2u);
  EXPECT_EQ(initCalls[0].text, "not hex");
  // initWithRgb: supplies the opaque alpha itself.
  EXPECT_EQ(initCalls[0].alpha, 1.0);
  EXPECT_EQ(initCalls[1].text, "(nil)") << "the text is passed on as it came";

  // initWithRgba: does not go through initWithRgb:alpha:; the inherited factory makes a colour of
  // the subclass.
  auto rgba = msgSend<Ref<NSColor>>(allocated(fixed), "initWithRgba:", text("FF000080"));
  // The count is unchanged from the two calls above.
  EXPECT_EQ(initCalls.size(), 2u);
  expectComponents(rgba, {0xFF, 0x00, 0x00, 0x80});
  EXPECT_EQ(rgba->getClass(), fixed);
}

}  // namespace
