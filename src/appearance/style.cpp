/*
 * Keeps a text style as one mutable dictionary of attributes, which holds the font and the text
 * colour, with three further colours as plain members beside it. The accessors of font and text
 * colour go through style(), so they work on whichever dictionary is current, also one handed to
 * setStyle. styleObject, styled and mstyled each copy the text-keyed entries into a new
 * dictionary, so later changes to the style do not reach what they returned. The background,
 * highlight and disabled colours are not written to the dictionary here, so styled text does not
 * carry them.
 */
#include "Vestiquarion_macOS/appearance/style.hpp"

#include <new>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/coretext.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::NSColor;
using platform::NSDictionary;
using platform::NSFont;
using platform::NSMutableDictionary;
using platform::NSString;
using platform::Ref;

// Sets the entry, or removes it for nil, as the platform's dictionaries do.
void writeEntry(const Ref<NSMutableDictionary>& style, std::string_view key, platform::id value) {
  // The setters pass on whatever style() gives them; if that is null, the write is dropped.
  if (style) style->setObjectForKey(std::move(value), NSString::stringWithUTF8String(key));
}

void writeFont(const Ref<NSMutableDictionary>& style, const Ref<NSFont>& font) {
  writeEntry(style, platform::kCTFontAttributeName, font);
}

// The colour goes under both the Core Text and the AppKit key, so that text drawn through either
// finds it. color() reads back the Core Text entry alone, so a change to one key must be made to
// the other too.
void writeColor(const Ref<NSMutableDictionary>& style, const Ref<NSColor>& color) {
  writeEntry(style, platform::kCTForegroundColorAttributeName, color);
  writeEntry(style, platform::NSForegroundColorAttributeName, color);
}

platform::id readEntry(const Ref<NSMutableDictionary>& style, std::string_view key) {
  return style ? style->objectForKey(NSString::stringWithUTF8String(key)) : nullptr;
}

// The entries keyed by text, in their order, as an immutable dictionary.
Ref<NSDictionary> textKeyed(const Ref<NSMutableDictionary>& style) {
  // Stays empty for a null style, which therefore gives an empty dictionary and not null.
  std::vector<NSDictionary::Entry> entries;
  if (style) {
    entries.reserve(style->count());
    for (const auto& entry : *style) {
      if (platform::objectAs<const NSString>(entry.first.get()) != nullptr) entries.push_back(entry);
    }
  }
  return platform::make<NSDictionary>(std::move(entries));
}

}  // namespace

KXStyle::KXStyle(Ref<NSFont> font, Ref<NSColor> color, Ref<NSColor> backgroundColor, Ref<NSColor> highlightColor,
                 Ref<NSColor> disabledColor)
    : style_(NSMutableDictionary::dictionary()),
      backgroudColor_(std::move(backgroundColor)),
      highlightColor_(std::move(highlightColor)),
      disabledColor_(std::move(disabledColor)) {
  // Written straight into the new dictionary: a subclass's overrides do not exist yet.
  writeFont(style_, font);
  writeColor(style_, color);
}

KXStyle::~KXStyle() = default;

Ref<NSMutableDictionary> KXStyle::style() const { return style_; }

// Null starts a new empty dictionary, which keeps style_ non-null but drops the font and text
// colour. A given dictionary is shared with the caller and not copied, so edits made through
// either reference show in both.
void KXStyle::setStyle(Ref<NSMutableDictionary> style) {
  style_ = style ? std::move(style) : NSMutableDictionary::dictionary();
}

Ref<NSFont> KXStyle::font() const {
  return platform::ref_cast<NSFont>(readEntry(style(), platform::kCTFontAttributeName));
}

void KXStyle::setFont(Ref<NSFont> font) { writeFont(style(), font); }

Ref<NSColor> KXStyle::color() const {
  return platform::ref_cast<NSColor>(readEntry(style(), platform::kCTForegroundColorAttributeName));
}

void KXStyle::setColor(Ref<NSColor> color) { writeColor(style(), color); }

Ref<NSColor> KXStyle::backgroudColor() const { return backgroudColor_; }
void KXStyle::setBackgroudColor(Ref<NSColor> color) { backgroudColor_ = std::move(color); }
Ref<NSColor> KXStyle::highlightColor() const { return highlightColor_; }
void KXStyle::setHighlightColor(Ref<NSColor> color) { highlightColor_ = std::move(color); }
Ref<NSColor> KXStyle::disabledColor() const { return disabledColor_; }
void KXStyle::setDisabledColor(Ref<NSColor> color) { disabledColor_ = std::move(color); }

Ref<NSDictionary> KXStyle::styleObject() const { return textKeyed(style()); }

// An absent string gives null, while an empty one still makes an attributed string. The handler
// covers the whole body, so memory running out while the entries are copied gives null as well.
Ref<platform::NSAttributedString> KXStyle::styled(std::optional<std::string_view> string) const try {
  if (!string) return nullptr;
  return platform::make<platform::NSAttributedString>(*string, textKeyed(style()));
} catch (const std::bad_alloc&) {
  return nullptr;
}

Ref<platform::NSMutableAttributedString> KXStyle::mstyled(std::optional<std::string_view> string) const try {
  if (!string) return nullptr;
  return platform::make<platform::NSMutableAttributedString>(*string, textKeyed(style()));
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace Vestiquarion_macOS
