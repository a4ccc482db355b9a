/*
 * Advances a pointer through the reserved range; a request that does not fit goes to the heap and
 * leaves next_ alone, so a later, smaller one may still fit.
 */
#include "runtime/reserved_arena.hpp"

#include <cstdint>
#include <functional>

namespace Vestiquarion_macOS::platform::runtime {

void* ReservedArena::allocate(std::size_t size, std::size_t alignment) {
  const auto address = reinterpret_cast<std::uintptr_t>(next_);
  // Address 13 at alignment 8 needs 3 bytes; the outer remainder makes an aligned address need 0,
  // not 8.
  const std::size_t padding = (alignment - address % alignment) % alignment;
  if (padding <= static_cast<std::size_t>(end_ - next_) && size <= static_cast<std::size_t>(end_ - next_) - padding) {
    void* memory = next_ + padding;
    next_ += padding + size;
    return memory;
  }
  spilled_ = true;
  return ::operator new(size, std::align_val_t(alignment));
}

void ReservedArena::deallocate(void* memory, std::size_t alignment) noexcept {
  const auto* bytes = static_cast<const std::byte*>(memory);
  // std::less also orders pointers into unrelated blocks, which plain < does not promise.
  if (!std::less<const std::byte*>{}(bytes, begin_) && std::less<const std::byte*>{}(bytes, end_)) return;
  ::operator delete(memory, std::align_val_t(alignment));
}

}  // namespace Vestiquarion_macOS::platform::runtime
