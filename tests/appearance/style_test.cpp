/*
 * Checks that a KXStyle keeps its font and text colour as entries in a mutable attribute
 * dictionary and builds attributed strings from those entries. The tests take a font and four
 * colours from a shared fixture, write through the setters or straight into the dictionary that
 * style() returns, and pass styled text to one helper that compares its attributes. Strings and
 * snapshots taken before a write are checked after it, because they must be detached from the
 * style. The last test overrides style() to show that setFont, font() and styled reach the
 * dictionary through that accessor.
 */
#include "Vestiquarion_macOS/appearance/style.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Vestiquarion_macOS/platform/appkit.hpp"
#include "Vestiquarion_macOS/platform/coretext.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::KXStyle;
using vq::platform::box;
using vq::platform::id;
using vq::platform::NSColor;
using vq::platform::NSDictionary;
using vq::platform::NSFont;
using vq::platform::NSMakeRange;
using vq::platform::NSMutableDictionary;
using vq::platform::NSRange;
using vq::platform::Ref;

constexpr auto kFontKey = vq::platform::kCTFontAttributeName;
// A text colour is stored under this Core Text key and under the AppKit key below, so a style with
// one font and one colour counts 3 entries, not 2.
constexpr auto kCTColorKey = vq::platform::kCTForegroundColorAttributeName;
constexpr auto kColorKey = vq::platform::NSForegroundColorAttributeName;

id entry(const Ref<NSDictionary>& dictionary, std::string_view key) { return dictionary->objectForKey(box(key)); }

// Every character of the text carries exactly the expected attributes, as one run over the whole
// text.
void expectAttributesOverWholeText(const Ref<vq::platform::NSAttributedString>& text,
                                   const std::vector<std::pair<std::string_view, id>>& expected) {
  // A failed ASSERT leaves just this helper, not the calling test. The length check must precede
  // the loop: on an empty text, length() - 1 would wrap round to a huge index.
  ASSERT_TRUE(text);
  ASSERT_GT(text->length(), 0u);
  for (std::size_t index : {std::size_t{0}, text->length() - 1}) {
    SCOPED_TRACE(index);
    NSRange range;
    auto attributes = text->attributesAtIndex(index, &range);
    EXPECT_EQ(range, NSMakeRange(0, static_cast<std::int64_t>(text->length())));
    ASSERT_TRUE(attributes);
    // The count catches extra attributes that the loop over expected keys would miss. With an
    // empty expected list the loop does nothing and the count alone demands zero attributes.
    EXPECT_EQ(attributes->count(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(entry(attributes, key), value) << key;
  }
}

// The four colours differ in their components, so a constructor argument that lands in the wrong
// slot shows up as a mismatch.
class Style : public ::testing::Test {
 protected:
  Ref<NSFont> font_ = NSFont::fontWithName("Menlo", 11);
  Ref<NSColor> color_ = NSColor::colorWithRed(1, 0, 0, 1);
  Ref<NSColor> background_ = NSColor::colorWithRed(0, 0, 1, 1);
  Ref<NSColor> highlight_ = NSColor::colorWithRed(1, 1, 0, 1);
  Ref<NSColor> disabled_ = NSColor::colorWithRed(0.5, 0.5, 0.5, 1);
};

TEST_F(Style, InitialisersWriteFontAndColourOnly) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<KXStyle>()> make;
    Ref<NSColor> background, highlight, disabled;
  } cases[] = {
      {"font, color", [&] { return std::make_shared<KXStyle>(font_, color_); }, nullptr, nullptr, nullptr},
      {"+ background", [&] { return std::make_shared<KXStyle>(font_, color_, background_); }, background_, nullptr,
       nullptr},
      {"+ highlight", [&] { return std::make_shared<KXStyle>(font_, color_, background_, highlight_); }, background_,
       highlight_, nullptr},
      {"+ disabled", [&] { return std::make_shared<KXStyle>(font_, color_, background_, highlight_, disabled_); },
       background_, highlight_, disabled_},
      {"absent extras", [&] { return std::make_shared<KXStyle>(font_, color_, nullptr, nullptr, nullptr); }, nullptr,
       nullptr, nullptr},
      {"absent middle", [&] { return std::make_shared<KXStyle>(font_, color_, background_, nullptr, disabled_); },
       background_, nullptr, disabled_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto style = c.make();
    auto dictionary = style->style();
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->count(), 3u) << "the extra colours never enter the style";
    EXPECT_EQ(entry(dictionary, kFontKey), font_);
    EXPECT_EQ(entry(dictionary, kCTColorKey), color_);
    EXPECT_EQ(entry(dictionary, kColorKey), color_) << "the identical colour object under both keys";
    EXPECT_EQ(style->font(), font_);
    EXPECT_EQ(style->color(), color_);
    EXPECT_EQ(style->backgroudColor(), c.background);
    // In the "absent middle" row this must be null while the disabled colour is still set: a null
    // argument keeps its position.
    EXPECT_EQ(style->highlightColor(), c.highlight);
    EXPECT_EQ(style->disabledColor(), c.disabled);
  }
  // Each style has its own dictionary.
  EXPECT_NE(std::make_shared<KXStyle>(font_, color_)->style(), std::make_shared<KXStyle>(font_, color_)->style());
}

TEST_F(Style, StyledAppliesEveryEntryOverTheWholeText) {
  auto style = std::make_shared<KXStyle>(font_, color_, background_, highlight_, disabled_);
  const id underline = box(1);
  // Written straight into the live dictionary, not through a setter, so both styling calls must
  // pick it up as a fourth attribute.
  style->style()->setObjectForKey(underline, box("NSUnderline"));
  const std::vector<std::pair<std::string_view, id>> expected = {
      {kFontKey, font_}, {kCTColorKey, color_}, {kColorKey, color_}, {"NSUnderline", underline}};
  // Six characters, seven UTF-16 units: the emoji takes two.
  auto styled = style->styled("h\u00E9llo\U0001F600");
  ASSERT_TRUE(styled);
  EXPECT_EQ(styled->length(), 7u);
  EXPECT_EQ(styled->string()->view(), "h\u00E9llo\U0001F600");
  EXPECT_EQ(styled->getClass(), vq::platform::NSAttributedString::classObject());
  expectAttributesOverWholeText(styled, expected);

  auto mstyled = style->mstyled(std::string("mutable"));
  expectAttributesOverWholeText(mstyled, expected);
  EXPECT_EQ(mstyled->getClass(), vq::platform::NSMutableAttributedString::classObject());
}

TEST_F(Style, AbsentAndEmptyText) {
  KXStyle style(font_, color_);
  EXPECT_FALSE(style.styled(std::nullopt));
  EXPECT_FALSE(style.mstyled(std::nullopt));
  // Absent text gives no object, while empty text gives an object of length 0. The attribute
  // helper cannot check it, since it requires at least one character.
  auto empty = style.styled("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->length(), 0u);
  ASSERT_TRUE(style.mstyled(std::optional<std::string>("")));
  // The byte FF cannot occur in UTF-8; it comes out as the replacement character U+FFFD and the
  // call still yields a string.
  EXPECT_EQ(style.styled("a\xFF")->string()->view(), "a\uFFFD");
}

TEST_F(Style, WritingAbsentRemovesTheEntries) {
  KXStyle style(font_, color_);
  // Removing the colour takes out both of its keys, so the count drops from 3 to 1; removing the
  // font then leaves 0.
  style.setColor(nullptr);
  EXPECT_EQ(style.style()->count(), 1u);
  EXPECT_FALSE(style.color());
  expectAttributesOverWholeText(style.styled("x"), {{kFontKey, font_}});
  style.setFont(nullptr);
  EXPECT_EQ(style.style()->count(), 0u);
  EXPECT_FALSE(style.font());
  expectAttributesOverWholeText(style.mstyled("x"), {});

  // Writing again puts them back; a later colour replaces the earlier one under both keys.
  auto blue = NSColor::colorWithRed(0, 0, 1, 1);
  style.setColor(color_);
  style.setColor(blue);
  style.setFont(font_);
  EXPECT_EQ(style.style()->count(), 3u);
  EXPECT_EQ(entry(style.style(), kCTColorKey), blue);
  EXPECT_EQ(entry(style.style(), kColorKey), blue);
}

TEST_F(Style, EarlierResultsDoNotChange) {
  KXStyle style(font_, color_);
  auto before = style.styled("text");
  auto mutableBefore = style.mstyled("text");
  style.setFont(NSFont::fontWithName("Times", 30));
  style.setColor(nullptr);
  // This write must come before setStyle: it changes the dictionary the earlier strings were made
  // from, so a result that shared it would gain the entry. After the swap it would land in the new
  // dictionary and show nothing.
  style.style()->setObjectForKey(box(2), box("NSKern"));
  style.setStyle(NSMutableDictionary::dictionary());
  for (const Ref<vq::platform::NSAttributedString>& result :
       {before, Ref<vq::platform::NSAttributedString>(mutableBefore)}) {
    expectAttributesOverWholeText(result, {{kFontKey, font_}, {kCTColorKey, color_}, {kColorKey, color_}});
  }
  // Nor does the style change when a mutable result does.
  KXStyle other(font_, color_);
  auto result = other.mstyled("abc");
  result->addAttribute("NSKern", box(3), NSMakeRange(0, 3));
  result->removeAttribute(kFontKey, NSMakeRange(0, 3));
  // One attribute added and one removed would leave a shared dictionary at 3 as well, so it is the
  // font check below that tells the two cases apart.
  EXPECT_EQ(other.style()->count(), 3u);
  EXPECT_EQ(other.font(), font_);
}

TEST_F(Style, StyleIsTheStylesOwnDictionary) {
  KXStyle style(font_, color_);
  auto original = style.style();
  EXPECT_EQ(style.style(), original) << "not a copy";
  // font() reads its entry from the dictionary, so a removal made there is seen without any call
  // to setFont.
  original->removeObjectForKey(box(kFontKey));
  EXPECT_FALSE(style.font());

  // Replacing the dictionary: later writes go into the new one only.
  auto replacement = NSMutableDictionary::dictionary();
  const id ligature = box(1);
  replacement->setObjectForKey(ligature, box("NSLigature"));
  style.setStyle(replacement);
  EXPECT_EQ(style.style(), replacement);
  EXPECT_FALSE(style.color()) << "the colour lived in the old dictionary";
  style.setFont(font_);
  // The 2 here are the ligature and the new font. The old dictionary also holds 2, its colour
  // entries, because its font was removed above.
  EXPECT_EQ(replacement->count(), 2u);
  EXPECT_EQ(original->count(), 2u) << "the old dictionary keeps its colour entries and gets no font";
  expectAttributesOverWholeText(style.styled("z"), {{"NSLigature", ligature}, {kFontKey, font_}});

  style.setStyle(nullptr);
  ASSERT_TRUE(style.style()) << "nil is taken as a new empty dictionary";
  EXPECT_EQ(style.style()->count(), 0u);
  style.setColor(color_);
  EXPECT_EQ(style.style()->count(), 2u);
}

TEST_F(Style, StyleObjectIsATextKeyedSnapshot) {
  KXStyle style(font_, color_);
  // A key that is no text cannot name an attribute: it is left out rather than trusted.
  style.style()->setObjectForKey(box("seven"), box(7));
  // The live dictionary now holds 4 entries; the snapshot must hold 3, without the numeric key.
  auto snapshot = style.styleObject();
  ASSERT_TRUE(snapshot);
  EXPECT_FALSE(vq::platform::ref_cast<NSMutableDictionary>(snapshot)) << "immutable";
  EXPECT_EQ(snapshot->count(), 3u);
  EXPECT_EQ(entry(snapshot, kFontKey), font_);
  EXPECT_EQ(entry(snapshot, kColorKey), color_);
  EXPECT_FALSE(snapshot->objectForKey(box(7)));
  expectAttributesOverWholeText(style.styled("q"), {{kFontKey, font_}, {kCTColorKey, color_}, {kColorKey, color_}});

  style.setFont(nullptr);
  EXPECT_EQ(snapshot->count(), 3u) << "later changes do not reach it";
}

TEST_F(Style, EntriesOfAnyKindBecomeAttributes) {
  KXStyle style(font_, color_);
  auto shadow = NSMutableDictionary::dictionary();
  style.style()->setObjectForKey(shadow, box("NSShadow"));
  // NSNull is an object and stays as a value, unlike the null handle that makes a setter remove
  // its entry.
  style.style()->setObjectForKey(vq::platform::NSNull::null(), box("NSLink"));
  expectAttributesOverWholeText(style.mstyled("ab"), {{kFontKey, font_},
                                                      {kCTColorKey, color_},
                                                      {kColorKey, color_},
                                                      {"NSShadow", shadow},
                                                      {"NSLink", vq::platform::NSNull::null()}});
}

// Overrides govern the writes that go through the style's own members.
class RecordingStyle : public KXStyle {
 public:
  using KXStyle::KXStyle;
  // Code that asks style() gets this separate dictionary, so a setter that bypassed the accessor
  // would leave elsewhere_ unchanged.
  [[nodiscard]] Ref<NSMutableDictionary> style() const override { return elsewhere_; }
  Ref<NSMutableDictionary> elsewhere_ = NSMutableDictionary::dictionary();
};

TEST_F(Style, WritesAndSnapshotsGoThroughTheStyleAccessor) {
  // A virtual call made while the KXStyle constructor runs cannot reach the override, so the font
  // and colour given here do not enter elsewhere_. The count of 1 below comes from setFont alone.
  RecordingStyle style(font_, color_);
  style.setFont(font_);
  EXPECT_EQ(style.elsewhere_->count(), 1u);
  EXPECT_EQ(style.font(), font_);
  expectAttributesOverWholeText(style.styled("a"), {{kFontKey, font_}});
}

}  // namespace
