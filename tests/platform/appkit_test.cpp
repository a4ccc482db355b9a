/*
 * Checks the platform's color, font and attributed-string classes, both through their C++ methods
 * and through messages sent by selector name. The class tests look at registration, inheritance
 * and factories called on a subclass. The attributed-string tests count positions in UTF-16 units
 * and follow how edits split a text into runs of equal attributes and join them again, including
 * what happens at indexes and ranges outside the text.
 */
#include "Vestiquarion_macOS/platform/appkit.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Vestiquarion_macOS/platform/coretext.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::box;
using vq::platform::Class;
using vq::platform::id;
using vq::platform::make;
using vq::platform::msgSend;
using vq::platform::NSAttributedString;
using vq::platform::NSColor;
using vq::platform::NSDictionary;
using vq::platform::NSFont;
using vq::platform::NSMakeRange;
using vq::platform::NSMutableAttributedString;
using vq::platform::NSRange;
using vq::platform::Ref;

// Lets the tests write attributes as a braced list of entries, key first and value second.
Ref<NSDictionary> attributes(std::initializer_list<NSDictionary::Entry> entries) {
  return NSDictionary::dictionaryWithEntries(entries);
}

TEST(AppKitClasses, PublishedWithTheirSuperclasses) {
  const struct {
    const char* name;
    const char* superclass;
  } cases[] = {
      {"NSColor", "NSObject"},
      {"NSFont", "NSObject"},
      {"NSAttributedString", "NSObject"},
      {"NSMutableAttributedString", "NSAttributedString"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Class cls = vq::platform::objc_getClass(c.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(vq::platform::class_getSuperclass(cls), vq::platform::objc_getClass(c.superclass));
  }
  EXPECT_EQ(NSColor::colorWithRed(0, 0, 0, 1)->getClass(), NSColor::classObject());
  EXPECT_EQ(make<NSMutableAttributedString>("a")->getClass(), NSMutableAttributedString::classObject());
}

TEST(AttributeNames, AllDiffer) {
  // The names serve as keys in one attribute dictionary, so two equal ones would make one
  // attribute overwrite the other.
  EXPECT_NE(vq::platform::NSForegroundColorAttributeName, vq::platform::kCTForegroundColorAttributeName);
  EXPECT_NE(vq::platform::NSForegroundColorAttributeName, vq::platform::kCTFontAttributeName);
  EXPECT_NE(vq::platform::kCTForegroundColorAttributeName, vq::platform::kCTFontAttributeName);
}

TEST(NSColor, ComponentsComeBackUnclamped) {
  auto color = NSColor::colorWithRed(-0.5, 128 / 255.0, 1e9, 2.0);
  // Exact comparison of doubles is intended: a component must come back as given, without clamping
  // to 0...1 and without a pass through a narrower type.
  EXPECT_EQ(color->redComponent(), -0.5);
  EXPECT_EQ(color->greenComponent(), 128 / 255.0);
  EXPECT_EQ(color->blueComponent(), 1e9);
  EXPECT_EQ(color->alphaComponent(), 2.0);
  EXPECT_EQ(msgSend<double>(color, "alphaComponent"), 2.0);
  EXPECT_EQ(NSColor::colorWithRed(1, 0.5, 0, 1)->description(), "NSCalibratedRGBColorSpace 1 0.5 0 1");
}

TEST(NSColor, EqualByComponents) {
  auto color = NSColor::colorWithRed(1, 0.5, 0, 1);
  auto same = NSColor::colorWithRed(1, 0.5, 0, 1);
  EXPECT_TRUE(color->isEqual(same.get()));
  EXPECT_EQ(color->hash(), same->hash());
  // 0.0 and -0.0 compare equal but differ in their bits, so a hash taken from the raw bits would
  // break the rule that equal objects have equal hashes.
  EXPECT_TRUE(NSColor::colorWithRed(0.0, 0, 0, 1)->isEqual(NSColor::colorWithRed(-0.0, 0, 0, 1).get()));
  EXPECT_EQ(NSColor::colorWithRed(0.0, 0, 0, 1)->hash(), NSColor::colorWithRed(-0.0, 0, 0, 1)->hash());
  EXPECT_FALSE(color->isEqual(NSColor::colorWithRed(1, 0.5, 0, 0.5).get()));
  EXPECT_FALSE(color->isEqual(box(1).get()));
}

TEST(NSColor, FactoryAnswersThroughTheReceivingClass) {
  id color = msgSend<id>(NSColor::classObject(), "colorWithRed:green:blue:alpha:", 0.25, 0.5, 0.75, 1.0);
  ASSERT_TRUE(color);
  EXPECT_EQ(color->getClass(), NSColor::classObject());

  // A subclass made at run time inherits the factory, which makes instances of the subclass.
  Class shade = vq::platform::objc_getClass("AppKitTestShade");
  // Registered classes last as long as the process, so a repeated run of this test must reuse the
  // class and not allocate the same name twice.
  if (shade == nullptr) {
    shade = vq::platform::objc_allocateClassPair(NSColor::classObject(), "AppKitTestShade");
    vq::platform::objc_registerClassPair(shade);
  }
  auto made = msgSend<Ref<NSColor>>(shade, "colorWithRed:green:blue:alpha:", 0.25, 0.5, 0.75, 1.0);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->getClass(), shade);
  EXPECT_EQ(made->blueComponent(), 0.75);
  // The encoding reads: returns an object, 48 bytes of arguments, self at 0, the selector at 8,
  // and four doubles at 16, 24, 32 and 40. The last double ends at 40 + 8 = 48.
  EXPECT_EQ(vq::platform::method_getTypeEncoding(vq::platform::class_getClassMethod(
                NSColor::classObject(), vq::platform::sel_registerName("colorWithRed:green:blue:alpha:"))),
            "@48@0:8d16d24d32d40");
}

TEST(NSFont, NameAndSize) {
  auto font = NSFont::fontWithName("Menlo", 11);
  EXPECT_EQ(font->fontName(), "Menlo");
  EXPECT_EQ(font->pointSize(), 11);
  EXPECT_EQ(font->description(), "Menlo 11 pt.");
  EXPECT_TRUE(font->isEqual(NSFont::fontWithName("Menlo", 11).get()));
  EXPECT_FALSE(font->isEqual(NSFont::fontWithName("Menlo", 12).get()));
  auto times = vq::platform::NSString::stringWithUTF8String("Times");
  // The message carries the name as a platform string object, where the C++ factory above takes a
  // literal.
  auto bySelector = msgSend<Ref<NSFont>>(NSFont::classObject(), "fontWithName:size:", times, 9.5);
  ASSERT_TRUE(bySelector);
  EXPECT_EQ(bySelector->fontName(), "Times");
  EXPECT_EQ(msgSend<double>(bySelector, "pointSize"), 9.5);
}

TEST(NSAttributedString, AttributesCoverTheWholeText) {
  auto red = NSColor::colorWithRed(1, 0, 0, 1);
  // "a", an emoji outside the BMP (two UTF-16 units) and "é": four units in all.
  auto text = make<NSAttributedString>("a\U0001F600\u00E9", attributes({{box("NSColor"), red}}));
  EXPECT_EQ(text->length(), 4u);
  EXPECT_EQ(msgSend<unsigned long long>(text, "length"), 4u);
  EXPECT_EQ(text->string()->view(), "a\U0001F600\u00E9");
  // Index 1 is the first half of the emoji's surrogate pair and index 3 is the final letter; the
  // range still spans the whole text from any of them.
  for (std::size_t index : {0u, 1u, 3u}) {
    SCOPED_TRACE(index);
    NSRange range;
    auto found = text->attributesAtIndex(index, &range);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->count(), 1u);
    EXPECT_EQ(range, NSMakeRange(0, 4));
    EXPECT_EQ(text->attribute("NSColor", index, &range), red);
    EXPECT_EQ(range, NSMakeRange(0, 4));
    EXPECT_FALSE(text->attribute("NSFont", index));
  }
}

TEST(NSAttributedString, OutsideTheTextGivesNil) {
  // The odd starting value shows whether the range is really written when nothing is found.
  NSRange range{7, 7};
  auto empty = make<NSAttributedString>("", attributes({{box("k"), box(1)}}));
  EXPECT_EQ(empty->length(), 0u);
  EXPECT_FALSE(empty->attributesAtIndex(0, &range));
  EXPECT_EQ(range, NSMakeRange(0, 0));
  auto text = make<NSAttributedString>("ab");
  // An index equal to the length is already outside; the range is then empty and sits at that
  // index.
  EXPECT_FALSE(text->attribute("k", 2, &range));
  EXPECT_EQ(range, NSMakeRange(2, 0));
  EXPECT_FALSE(text->attributesAtIndex(~std::size_t{0}, &range));
  EXPECT_EQ(range.length, 0);
  EXPECT_GT(range.location, 0) << "clamped to the 64-bit signed range";
  ASSERT_TRUE(text->attributesAtIndex(1)) << "nil attributes are none: an empty dictionary";
  EXPECT_EQ(text->attributesAtIndex(1)->count(), 0u);
}

TEST(NSAttributedString, KeepsACopyOfMutableAttributes) {
  auto given = vq::platform::NSMutableDictionary::dictionary();
  given->setObjectForKey(box(1), box("k"));
  auto text = make<NSAttributedString>("ab", given);
  // Replacing a value and adding a key are separate ways in which a shared dictionary would show
  // through.
  given->setObjectForKey(box(2), box("k"));
  given->setObjectForKey(box(3), box("other"));
  auto kept = text->attributesAtIndex(0);
  EXPECT_EQ(kept->count(), 1u);
  EXPECT_TRUE(kept->objectForKey(box("k"))->isEqual(box(1).get()));
}

TEST(NSMutableAttributedString, EditsOverRanges) {
  auto text = make<NSMutableAttributedString>("abcdef", attributes({{box("k"), box(1)}}));
  text->addAttribute("u", box(true), NSMakeRange(1, 3));  // u over bcd
  text->setAttributes(nullptr, NSMakeRange(4, 1));        // e has nothing
  text->removeAttribute("k", NSMakeRange(0, 1));          // a loses k

  // After the three edits the runs are a with nothing, bcd with k and u, e with nothing, and f
  // with k. The range of "k" matches the run in these rows because k changes at the same borders.
  const struct {
    std::size_t index;
    NSRange runRange;  // of all attributes
    std::size_t count;
    NSRange kRange;  // of the attribute "k" alone
  } cases[] = {
      {0, {0, 1}, 0, {0, 1}}, {1, {1, 3}, 2, {1, 3}}, {3, {1, 3}, 2, {1, 3}},
      {4, {4, 1}, 0, {4, 1}}, {5, {5, 1}, 1, {5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    NSRange range;
    EXPECT_EQ(text->attributesAtIndex(c.index, &range)->count(), c.count);
    EXPECT_EQ(range, c.runRange);
    (void)text->attribute("k", c.index, &range);
    EXPECT_EQ(range, c.kRange);
  }
  NSRange range;
  (void)text->attribute("u", 0, &range);
  EXPECT_EQ(range, NSMakeRange(0, 1)) << "missing before bcd";
  (void)text->attribute("u", 5, &range);
  // The range of a single attribute may cross runs: e and f differ in k, yet both lack u, so the
  // answer is (4, 2) although the run at 5 is only (5, 1).
  EXPECT_EQ(range, NSMakeRange(4, 2)) << "missing after bcd";

  // Equal neighbours join again: giving a and e the attributes of f leaves bcd apart only.
  text->addAttribute("k", box(1), NSMakeRange(0, 1));
  text->addAttribute("k", box(1), NSMakeRange(4, 1));
  (void)text->attributesAtIndex(5, &range);
  EXPECT_EQ(range, NSMakeRange(4, 2));
  // Once u is gone, the three remaining runs hold the same attributes and must join into one of
  // length 6. Equality also has to hold against an immutable string built in one step.
  text->removeAttribute("u", NSMakeRange(0, 6));
  (void)text->attributesAtIndex(5, &range);
  EXPECT_EQ(range, NSMakeRange(0, 6));
  EXPECT_TRUE(text->isEqual(make<NSAttributedString>("abcdef", attributes({{box("k"), box(1)}})).get()));
}

TEST(NSMutableAttributedString, RangesOutsideTheTextChangeNothing) {
  auto text = make<NSMutableAttributedString>("abc", attributes({{box("k"), box(1)}}));
  auto before = make<NSAttributedString>("abc", attributes({{box("k"), box(1)}}));
  // For a text of length 3, (2, 2) ends one unit too far and (4, 0) starts too far although it is
  // empty. With INT64_MAX the sum of location and length exceeds the signed 64-bit range, so a
  // bounds check must not simply add them. A bad range is ignored whole, not clipped: (2, 2)
  // leaves c unchanged.
  for (NSRange range : {NSMakeRange(-1, 2), NSMakeRange(2, 2), NSMakeRange(4, 0), NSMakeRange(0, -1),
                        NSMakeRange(1, INT64_MAX), NSMakeRange(INT64_MAX, 1)}) {
    SCOPED_TRACE(vq::platform::NSStringFromRange(range));
    text->setAttributes(nullptr, range);
    text->addAttribute("u", box(1), range);
    text->removeAttribute("k", range);
    EXPECT_TRUE(text->isEqual(before.get()));
  }
  // Attributes may stop inside a surrogate pair; the description keeps the character whole.
  auto emoji = make<NSMutableAttributedString>("\U0001F600");
  emoji->addAttribute("k", box(1), NSMakeRange(0, 1));
  NSRange range;
  (void)emoji->attributesAtIndex(1, &range);
  EXPECT_EQ(range, NSMakeRange(1, 1));
  // The character appears with the run that holds its first half, and the run of the second half
  // shows only its empty attributes.
  EXPECT_EQ(emoji->description(), "{\n    k = 1;\n}\U0001F600{\n}");
}

TEST(NSAttributedString, DescriptionShowsEachRun) {
  auto text = make<NSMutableAttributedString>("ab");
  text->addAttribute("k", box(1), NSMakeRange(1, 1));
  EXPECT_EQ(text->description(), "a{\n}b{\n    k = 1;\n}");
  // An empty text has no runs, so not even a pair of braces is written.
  EXPECT_EQ(make<NSAttributedString>("")->description(), "");
}

}  // namespace
