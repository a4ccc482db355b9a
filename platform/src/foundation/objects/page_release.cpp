/*
 * Hands a block's whole pages back to Linux while its address range stays mapped; on other systems
 * it does nothing.
 */
#include "foundation/objects/page_release.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Vestiquarion_macOS::platform::internal {

void releasePages(void* block, std::size_t size) noexcept {
#if defined(__linux__)
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  // Start rounds up and end rounds down, sparing neighbours on shared pages: with 4096-byte pages,
  // 5000 to 13000 releases 8192 to 12288.
  const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
  const std::uintptr_t last = (start + size) & ~(pageSize - 1);
  // Failing only means the pages stay resident until the block is reused.
  if (last > first) static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED));
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

}  // namespace Vestiquarion_macOS::platform::internal
