#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// KXStyle: how a piece of text should look, and the attributed text that carries it.
//
// When memory runs out, styled and mstyled give nil; the setters and styleObject throw
// std::bad_alloc.

#include <optional>
#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/appkit/attributed_string.hpp"
#include "Vestiquarion_macOS/platform/appkit/color.hpp"
#include "Vestiquarion_macOS/platform/appkit/font.hpp"
#include "Vestiquarion_macOS/platform/coretext.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

namespace Vestiquarion_macOS {

// A font and a text colour, held as text attributes in the style's own mutable dictionary `style`,
// plus three colours for its users that never become attributes: `backgroudColor` (spelt so),
// `highlightColor` and `disabledColor`.
//
// The font lives in `style` under kCTFontAttributeName, the colour under both
// kCTForegroundColorAttributeName and NSForegroundColorAttributeName (the same object); the keys
// are NSStrings. `styled` and `mstyled` turn every entry of `style` into an attribute over the
// whole text, entries that callers added to the dictionary included. Their results are snapshots:
// later changes to the style do not reach them.
//
// Styles are shared by reference (std::shared_ptr); the members are virtual so that subclasses can
// override them. A style takes no locks: callers serialise writes to it and to its dictionary with
// every other use of it.
//
// Example:
//   auto style = std::make_shared<KXStyle>(platform::NSFont::fontWithName("Menlo", 11),
//                                          platform::NSColor::colorWithRed(1, 0, 0, 1));
//   assert(style->styled("hi")->attribute(platform::kCTFontAttributeName, 0) == style->font());
class VESTIQUARION_EXPORT KXStyle {
 public:
  // The style dictionary starts empty and receives the font and the colour (a nil one leaves its
  // entries out); the three further colours are stored where given, and nil otherwise.
  KXStyle(platform::Ref<platform::NSFont> font, platform::Ref<platform::NSColor> color,
          platform::Ref<platform::NSColor> backgroundColor = nullptr,
          platform::Ref<platform::NSColor> highlightColor = nullptr,
          platform::Ref<platform::NSColor> disabledColor = nullptr);
  KXStyle(const KXStyle&) = delete;
  KXStyle& operator=(const KXStyle&) = delete;
  virtual ~KXStyle();

  // The style's own dictionary, not a copy: changes made to it change the style. Writing replaces
  // the dictionary object, and later font and colour writes go into the new one; nil is taken as a
  // new empty dictionary.
  [[nodiscard]] virtual platform::Ref<platform::NSMutableDictionary> style() const;
  virtual void setStyle(platform::Ref<platform::NSMutableDictionary> style);

  // The NSFont under kCTFontAttributeName, or nil (also when that entry holds something else).
  [[nodiscard]] virtual platform::Ref<platform::NSFont> font() const;
  // Stores the font under kCTFontAttributeName, replacing the earlier one; nil removes the entry.
  virtual void setFont(platform::Ref<platform::NSFont> font);

  // The NSColor under kCTForegroundColorAttributeName, or nil (also when that entry holds
  // something else).
  [[nodiscard]] virtual platform::Ref<platform::NSColor> color() const;
  // Stores the colour under kCTForegroundColorAttributeName and then NSForegroundColorAttributeName;
  // nil removes both entries.
  virtual void setColor(platform::Ref<platform::NSColor> color);

  // The three further colours (backgroudColor spelt so), kept beside the attributes, not in them:
  // nil unless given or set.
  [[nodiscard]] virtual platform::Ref<platform::NSColor> backgroudColor() const;
  virtual void setBackgroudColor(platform::Ref<platform::NSColor> color);
  [[nodiscard]] virtual platform::Ref<platform::NSColor> highlightColor() const;
  virtual void setHighlightColor(platform::Ref<platform::NSColor> color);
  [[nodiscard]] virtual platform::Ref<platform::NSColor> disabledColor() const;
  virtual void setDisabledColor(platform::Ref<platform::NSColor> color);

  // An immutable snapshot of `style` keyed by text: the same key and value objects, in the same
  // order. Entries whose key is not an NSString are left out, since attribute names are text.
  [[nodiscard]] virtual platform::Ref<platform::NSDictionary> styleObject() const;

  // The text with every entry of the snapshot as an attribute over its whole length; nil exactly
  // when the text is absent. Ill-formed UTF-8 is repaired with U+FFFD.
  // Example: auto style = std::make_shared<KXStyle>(platform::NSFont::fontWithName("Menlo", 11), nullptr);
  //   assert(style->styled("")->length() == 0 && !style->styled(std::nullopt));
  [[nodiscard]] virtual platform::Ref<platform::NSAttributedString> styled(
      std::optional<std::string_view> string) const;
  // The same as a mutable attributed string.
  [[nodiscard]] virtual platform::Ref<platform::NSMutableAttributedString> mstyled(
      std::optional<std::string_view> string) const;

 private:
  platform::Ref<platform::NSMutableDictionary> style_;
  platform::Ref<platform::NSColor> backgroudColor_;
  platform::Ref<platform::NSColor> highlightColor_;
  platform::Ref<platform::NSColor> disabledColor_;
};

}  // namespace Vestiquarion_macOS
