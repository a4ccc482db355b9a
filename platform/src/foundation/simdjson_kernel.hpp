#pragma once

// simdjson's implementation for this processor, held where nothing destroys it. simdjson keeps its
// implementations in static objects of its own, which the first use sets up (allocating, inside
// functions that must not throw) and which the end of the process destroys while static and
// thread_local destructors may still call the platform: a call after that ends in "pure virtual
// method called". The kernel here is made once, on the heap, and never freed.

#include <simdjson.h>

namespace Vestiquarion_macOS::platform::internal {

// The kernel that simdjson's own detection would choose (the best one the processor runs), or null
// while it cannot be made for lack of memory (a later call tries again).
[[nodiscard]] const simdjson::implementation* simdjsonKernel() noexcept;

// Makes simdjson's own dispatch (its parsers find their implementation there) use the kernel, so
// that neither its first-use set-up nor its destroyed statics are ever reached. The whole process's
// simdjson then runs on the kernel its detection picks anyway. False while memory is lacking.
[[nodiscard]] bool simdjsonUsesKernel() noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
