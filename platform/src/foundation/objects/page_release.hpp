#pragma once

#include <cstddef>

namespace Vestiquarion_macOS::platform::internal {

// Gives the whole pages inside [block, block + size) back to the system. The block stays the
// caller's; those pages read as zeros afterwards. Called on a large block just before it is freed:
// once a large block has been freed, the allocator raises its thresholds and keeps later freed
// blocks in its heap, resident, instead of returning them. Does nothing where the system cannot.
void releasePages(void* block, std::size_t size) noexcept;

// Blocks of at least this size give their pages back when they are freed.
inline constexpr std::size_t kPagesReleasedFrom = std::size_t{1} << 20;

}  // namespace Vestiquarion_macOS::platform::internal
