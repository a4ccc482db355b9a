#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// A font: a name and a point size. Any name is accepted (no font files are looked up), and the
// size is kept as given.
class VESTIQUARION_PLATFORM_EXPORT NSFont : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSFont";

  // The name is repaired to well-formed UTF-8 as it arrives.
  explicit NSFont(std::string_view fontName = "Helvetica", CGFloat pointSize = 12);

  // Example: assert(NSFont::fontWithName("Menlo", 11)->pointSize() == 11);
  [[nodiscard]] static Ref<NSFont> fontWithName(std::string_view fontName, CGFloat pointSize);

  // The name and size the font was made with.
  [[nodiscard]] const std::string& fontName() const noexcept { return name_; }
  [[nodiscard]] CGFloat pointSize() const noexcept { return size_; }

  // "Menlo 11 pt.": the name and the size in the shortest form that reads back.
  [[nodiscard]] std::string description() const override;
  // Equal when both are fonts with the same name and size.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSFont() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::string name_;
  CGFloat size_;
};

}  // namespace Vestiquarion_macOS::platform
