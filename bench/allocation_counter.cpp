// Replaces the global operator new and delete of the memory benchmark program (the library and simdjson
// resolve to them too) with ones that count while allocation_counter is on. When it is off they
// cost one relaxed load more than the standard ones, which also call malloc.
#include "allocation_counter.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {

namespace {

// Gate that add and remove read on each call. While it is false, both return before touching the
// totals, so blocks that come and go then leave no trace.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> highest{0};

}  // namespace

// The totals are cleared before the flag goes up. The other way round, a block added in between
// would be wiped from the total, yet its release would still be subtracted.
void start() noexcept {
  inUse.store(0);
  highest.store(0);
  counting.store(true);
}

// Only the flag changes, so current and peak can still be read afterwards. Blocks freed after this
// no longer lower the total.
void stop() noexcept { counting.store(false); }

std::int64_t current() noexcept { return inUse.load(); }
std::int64_t peak() noexcept { return highest.load(); }

void add(void* block) noexcept {
  if (block == nullptr || !counting.load(std::memory_order_relaxed)) return;
  // The usable size can exceed the size asked for. remove asks the same question about the same
  // block, so the two cancel out without the size being stored anywhere.
  const auto size = static_cast<std::int64_t>(malloc_usable_size(block));
  // fetch_add returns the total from before the addition: with 100 bytes in use and a block of 24,
  // it returns 100 and now is 124.
  const std::int64_t now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t seen = highest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen with the current peak. If now is 124 and another thread has
  // just stored 150, seen becomes 150 and the loop ends without lowering the peak.
  while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void remove(void* block) noexcept {
  if (block == nullptr || !counting.load(std::memory_order_relaxed)) return;
  inUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
}

}  // namespace allocation_counter

namespace {

void* allocate(std::size_t size, std::size_t alignment) noexcept {
  // malloc(0) may return null, which allocateOrThrow would take for a failure.
  if (size == 0) size = 1;
  void* block = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become 163 / 64 * 64 = 128.
    block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  allocation_counter::add(block);
  return block;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void release(void* block) noexcept {
  // Must come before free, because the usable size is read from a block that is still allocated.
  allocation_counter::remove(block);
  std::free(block);
}

}  // namespace

// Zero stands for no special alignment and selects the malloc branch in allocate.
void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}

// free takes blocks from both malloc and aligned_alloc, so every form of delete can ignore its
// size and alignment and share release.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
