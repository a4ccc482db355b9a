#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/value.hpp"

namespace Vestiquarion_macOS::platform {

// The attribute that holds the colour of attributed text, as AppKit draws it.
inline constexpr std::string_view NSForegroundColorAttributeName = "NSColor";

namespace internal {
struct AttributeRun;
}  // namespace internal

// Text with attributes over ranges of it. Positions and lengths count UTF-16 code units, as the
// platform's do. Every character carries an attribute dictionary (possibly empty); the dictionaries
// are immutable copies, so changing a mutable dictionary after handing it over changes no text.
class VESTIQUARION_PLATFORM_EXPORT NSAttributedString : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSAttributedString";

  // initWithString:attributes: every character of the text carries the attributes. A nil string is
  // the empty text and nil attributes are none; ill-formed UTF-8 is repaired with U+FFFD.
  // Example: assert(make<NSAttributedString>("ab")->length() == 2);
  explicit NSAttributedString(Ref<NSString> string = nullptr, const Ref<NSDictionary>& attributes = nullptr);
  // The same from text given as such.
  explicit NSAttributedString(std::string_view text, const Ref<NSDictionary>& attributes = nullptr);

  // The text without its attributes; never nil.
  [[nodiscard]] const Ref<NSString>& string() const noexcept { return string_; }
  // In UTF-16 code units.
  [[nodiscard]] std::size_t length() const noexcept { return length_; }

  // The attributes of the character at `index`, an empty dictionary where it has none. When
  // `effectiveRange` is given it receives the longest range around the index whose characters all
  // carry equal attributes. An index outside the text gives nil and the empty range {index, 0}.
  // Example: const auto text = make<NSAttributedString>("ab");
  //   NSRange range;
  //   assert(text->attributesAtIndex(0, &range)->count() == 0 && range == NSMakeRange(0, 2));
  [[nodiscard]] Ref<NSDictionary> attributesAtIndex(std::size_t index, NSRange* effectiveRange = nullptr) const;

  // The value of the attribute `name` at `index`, or nil where the character does not carry it.
  // `effectiveRange` receives the longest range around the index over which the attribute has an
  // equal value (or is equally missing). An index outside the text gives nil and {index, 0}.
  [[nodiscard]] id attribute(std::string_view name, std::size_t index, NSRange* effectiveRange = nullptr) const;

  // Each stretch of text followed by its attributes, as the platform prints attributed text:
  // "ab{\n    NSColor = …;\n}". Bounded as NSArray's description: one that would pass 64 MiB, or
  // that memory cannot hold, is "<NSAttributedString: 0x…>".
  [[nodiscard]] std::string description() const override;
  // Equal when the texts are equal and every character carries equal attributes.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override { return string_->hash(); }

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSAttributedString() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

  // Ordered, contiguous, covering the whole text, and no two neighbours with equal attributes.
  std::vector<internal::AttributeRun> runs_;

 private:
  Ref<NSString> string_;
  std::size_t length_;
};

// Attributed text whose attributes can change. A range that does not lie inside the text changes
// nothing. Its owner serialises changes; readers on other threads must not overlap them.
class VESTIQUARION_PLATFORM_EXPORT NSMutableAttributedString : public NSAttributedString {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSMutableAttributedString";

  // Made as an NSAttributedString is.
  using NSAttributedString::NSAttributedString;

  // The characters of the range carry exactly these attributes from now on (nil: none).
  void setAttributes(const Ref<NSDictionary>& attributes, NSRange range);
  // Sets one attribute over the range, keeping the others; a nil value removes it.
  void addAttribute(std::string_view name, id value, NSRange range);
  // Removes one attribute from the range, keeping the others.
  void removeAttribute(std::string_view name, NSRange range);

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSMutableAttributedString() override;
  [[nodiscard]] Class naturalClass() const noexcept override;
};

}  // namespace Vestiquarion_macOS::platform
