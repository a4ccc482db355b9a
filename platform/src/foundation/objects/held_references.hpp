#pragma once

// How containers give up the references they hold when they die.

#include <span>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Drop the references held and leave them nil, as their destructors would drop them, for a
// container's destructor. While the thread is destroying objects (a tree going, say), a drop of
// an object that others hold too is noted instead, and the drops noted for one object are given
// back together once the tree is gone: a locked instruction per object rather than per reference.
// The keys that a read document shares among its dictionaries made those locked instructions most
// of the time it took to free it. Until then such an object merely looks shared a little longer.
void dropHeld(std::span<id> held) noexcept;
void dropHeld(std::span<NSDictionary::Entry> held) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
