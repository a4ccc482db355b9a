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

// Gives the parser its indexer from the kernel, unless it has one: a parser without one takes it
// from simdjson's dispatch, whose first use can abort the process for lack of memory (it builds
// std::strings inside noexcept functions) and whose objects are destroyed at exit. False while
// memory is lacking.
[[nodiscard]] bool useKernel(simdjson::dom::parser& parser) noexcept;
[[nodiscard]] bool useKernel(simdjson::ondemand::parser& parser) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
