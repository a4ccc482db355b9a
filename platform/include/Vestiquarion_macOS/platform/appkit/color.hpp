#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// A colour: red, green, blue and alpha components, kept exactly as they were given (no clamping,
// so a component outside 0 … 1 reads back unchanged).
//
// Through the runtime, the class method `colorWithRed:green:blue:alpha:` answers through the
// class it is sent to: a subclass that overrides it runs its own factory, and the inherited one
// makes instances of the receiving subclass.
class VESTIQUARION_PLATFORM_EXPORT NSColor : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSColor";

  // The colour of these components, kept as given (no clamping); opaque black by default.
  NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) noexcept
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
  NSColor() noexcept : NSColor(0, 0, 0, 1) {}

  // A plain NSColor with these components.
  // Example: assert(NSColor::colorWithRed(1, 0.5, 0, 1)->greenComponent() == 0.5);
  [[nodiscard]] static Ref<NSColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

  // The components as given.
  [[nodiscard]] CGFloat redComponent() const noexcept { return red_; }
  [[nodiscard]] CGFloat greenComponent() const noexcept { return green_; }
  [[nodiscard]] CGFloat blueComponent() const noexcept { return blue_; }
  [[nodiscard]] CGFloat alphaComponent() const noexcept { return alpha_; }

  // "NSCalibratedRGBColorSpace 1 0.5 0 1": the components in the shortest form that reads back.
  [[nodiscard]] std::string description() const override;
  // Equal when both are colours with identical components.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSColor() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  CGFloat red_;
  CGFloat green_;
  CGFloat blue_;
  CGFloat alpha_;
};

}  // namespace Vestiquarion_macOS::platform
