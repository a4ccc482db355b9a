#include "foundation/objects/read_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <utility>

#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

// What all shares hold together; trivially destructible, so that shares given up by threads that
// end after the process began to end still find it.
constinit std::atomic<std::size_t> keptByAll{0};

// The chunks a thread keeps, linked through their first bytes.
struct KeptChunks {
  struct Free {
    Free* next;
  };
  Free* first = nullptr;
  KeptShare share;

  KeptChunks() = default;
  KeptChunks(const KeptChunks&) = delete;
  KeptChunks& operator=(const KeptChunks&) = delete;
  ~KeptChunks();
};

// Chunks come from the system in regions, carved in order, and not from the allocator: a block the
// allocator is given back holds its bookkeeping in its first and last bytes, so each freed chunk
// kept a page or two resident even after its pages were released. A chunk that is not kept gives
// back its pages and waits, taking no memory, in `released` for the next chunk anyone takes;
// beyond kMostReleased of them, its address range goes back too.
constexpr std::size_t kRegionSize = std::size_t{2} << 20;
constexpr std::size_t kMostReleased = std::size_t{1} << 14;

// Trivially destructible, so that threads that end while the process ends still find it.
struct ChunkSupply {
  std::atomic_flag busy;
  std::byte* next;
  std::byte* end;
  std::size_t releasedCount;
  void* released[kMostReleased];
};
constinit ChunkSupply supply{};

class SupplyLock {
 public:
  SupplyLock() noexcept {
    while (supply.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  SupplyLock(const SupplyLock&) = delete;
  SupplyLock& operator=(const SupplyLock&) = delete;
  ~SupplyLock() { supply.busy.clear(std::memory_order_release); }
};

// A new region, aligned to the chunk size; null when the system has no memory for it.
std::byte* newRegion() noexcept {
  void* mapped =
      mmap(nullptr, kRegionSize + kTreeChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kTreeChunkSize - 1) & ~(kTreeChunkSize - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::uintptr_t tail = start + kTreeChunkSize - aligned; tail != 0) {
    munmap(reinterpret_cast<void*>(aligned + kRegionSize), tail);
  }
  return reinterpret_cast<std::byte*>(aligned);
}

void* newChunk() {
  const SupplyLock lock;
  if (supply.releasedCount != 0) return supply.released[--supply.releasedCount];
  if (supply.next == supply.end) {
    std::byte* region = newRegion();
    if (region == nullptr) throw std::bad_alloc();
    supply.next = region;
    supply.end = region + kRegionSize;
  }
  return std::exchange(supply.next, supply.next + kTreeChunkSize);
}

void freeChunk(void* memory) noexcept {
  releasePages(memory, kTreeChunkSize);
  const SupplyLock lock;
  if (supply.releasedCount < kMostReleased) {
    supply.released[supply.releasedCount++] = memory;
    return;
  }
  munmap(memory, kTreeChunkSize);
}

KeptChunks::~KeptChunks() {
  while (first != nullptr) freeChunk(std::exchange(first, first->next));
  share.resize(0);
}

}  // namespace

bool KeptShare::claim(std::size_t bytes) noexcept {
  if (bytes <= bytes_) return true;
  const std::size_t more = bytes - bytes_;
  std::size_t all = keptByAll.load(std::memory_order_relaxed);
  do {
    if (more > kReadMemoryAllowance - all) return false;
  } while (!keptByAll.compare_exchange_weak(all, all + more, std::memory_order_relaxed));
  bytes_ = bytes;
  return true;
}

bool KeptShare::claimBeforeChunks(std::size_t bytes) noexcept {
  if (claim(bytes)) return true;
  KeptChunks* kept = ThreadObject<KeptChunks>::get();
  if (kept == nullptr) return false;
  while (kept->first != nullptr) {
    // As many chunks as make room, unless another thread took that room meanwhile.
    std::size_t room = bytes - bytes_;
    while (kept->first != nullptr && room != 0) {
      freeChunk(std::exchange(kept->first, kept->first->next));
      kept->share.resize(kept->share.bytes() - kTreeChunkSize);
      room -= std::min(room, kTreeChunkSize);
    }
    if (claim(bytes)) return true;
  }
  return false;
}

void KeptShare::resize(std::size_t bytes) noexcept {
  if (bytes >= bytes_) return;
  keptByAll.fetch_sub(bytes_ - bytes, std::memory_order_relaxed);
  bytes_ = bytes;
}

void releasePages(void* block, std::size_t size) noexcept {
#if defined(__linux__)
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
  const std::uintptr_t last = (start + size) & ~(pageSize - 1);
  // Failing only means the pages stay resident until the block is reused.
  if (last > first) static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED));
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

void* takeChunkMemory() {
  if (KeptChunks* kept = ThreadObject<KeptChunks>::get(); kept != nullptr && kept->first != nullptr) {
    KeptChunks::Free* memory = std::exchange(kept->first, kept->first->next);
    kept->share.resize(kept->share.bytes() - kTreeChunkSize);
    return memory;
  }
  return newChunk();
}

void giveChunkMemory(void* memory) noexcept {
  // Without the thread's chunks (memory is short, or the thread is ending) the chunk goes.
  KeptChunks* kept = ThreadObject<KeptChunks>::get();
  if (kept == nullptr || !kept->share.claim(kept->share.bytes() + kTreeChunkSize)) {
    freeChunk(memory);
    return;
  }
  kept->first = ::new (memory) KeptChunks::Free{kept->first};
}

}  // namespace Vestiquarion_macOS::platform::internal
