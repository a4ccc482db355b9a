#pragma once

// An allocator that fails one chosen allocation: the k-th one counted since counting began.
// Without a sanitizer it stands in for malloc itself, so every allocation of the process counts
// (operator new, the C++ library, simdjson) and ICU's too when asked; under a sanitizer, whose
// allocator may not be replaced, only ICU's allocations count. ICU's go through
// u_setMemoryFunctions either way.

#include <cstdint>

namespace Vestiquarion_macOS::pressure {

// Installs the allocator where it is not in place by itself. Call before anything uses ICU.
void installFailingAllocator();

// Counts allocations from now on, and makes the `failing`-th one fail (0: none fails). ICU's own
// allocations count only with `icuToo`.
void startCounting(std::uint64_t failing, bool icuToo) noexcept;
void stopCounting() noexcept;

// Whether the chosen allocation was reached (and failed) since startCounting.
[[nodiscard]] bool failedOne() noexcept;

// Whether the allocations outside ICU count (false under a sanitizer).
[[nodiscard]] bool countsAllocationsOutsideICU() noexcept;

}  // namespace Vestiquarion_macOS::pressure
