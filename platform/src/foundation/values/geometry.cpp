/*
 * Turns points, sizes and rectangles into text in braces, and streams them in the same form.
 * Points and sizes share one pair format, and a rectangle nests its origin and size, as in {{0,
 * 0}, {3, 4}}.
 */
#include "Vestiquarion_macOS/platform/foundation/geometry.hpp"

#include <array>
#include <ostream>

#include "Vestiquarion_macOS/platform/foundation/format.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// Seventeen significant digits let a double be read back unchanged, at the price that 0.1 shows as
// 0.10000000000000001.
std::string pairText(CGFloat first, CGFloat second) {
  const std::array<FormatArgument, 2> arguments = {first, second};
  // Two doubles always fit the format, so there is always a text.
  return formatPrintf("{%.17g, %.17g}", arguments).value_or(std::string());
}

}  // namespace

std::string NSStringFromPoint(CGPoint point) { return pairText(point.x, point.y); }

std::string NSStringFromSize(CGSize size) { return pairText(size.width, size.height); }

std::string NSStringFromRect(CGRect rect) {
  std::string text = "{";
  text += NSStringFromPoint(rect.origin);
  text += ", ";
  text += NSStringFromSize(rect.size);
  text += '}';
  return text;
}

std::ostream& operator<<(std::ostream& out, CGPoint point) { return out << NSStringFromPoint(point); }
std::ostream& operator<<(std::ostream& out, CGSize size) { return out << NSStringFromSize(size); }
std::ostream& operator<<(std::ostream& out, CGRect rect) { return out << NSStringFromRect(rect); }

}  // namespace Vestiquarion_macOS::platform
