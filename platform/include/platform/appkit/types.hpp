#pragma once

namespace platform {

// The CoreGraphics scalar that AppKit measures in: a 64-bit floating value. Declared here as well
// so that AppKit stands without CoreGraphics; the two declarations name the same type.
using CGFloat = double;

}  // namespace platform
