#include "foundation/objects/object_chunks.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <cstdint>

#include "foundation/objects/page_release.hpp"
#include "foundation/objects/thread_object.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define VESTIQUARION_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESTIQUARION_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(VESTIQUARION_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define VESTIQUARION_VALGRIND_CHECK 1
#endif

namespace Vestiquarion_macOS::platform::internal {

namespace {

// An open chunk counts from here: each object that dies takes one, and sealing takes back what was
// never placed, so the count can reach zero only once the chunk is sealed and its objects are gone.
constexpr std::size_t kOpen = std::size_t{1} << 62;

// Each thread keeps a few free chunks for the next document. Without them, freeing a document and
// reading the next made the allocator give the top of its heap back to the system and take it
// again, page by page, every time. Beyond these, chunks go back to the allocator.
constexpr std::size_t kSpareChunksPerThread = 64;

struct SpareChunks {
  std::array<void*, kSpareChunksPerThread> chunks{};
  std::size_t count = 0;
  ~SpareChunks();
};

// Trivially destructible, so it can still be read while the thread's other variables are destroyed.
thread_local bool sparesGone = false;

// The thread's spares; null when memory is short or once the thread's end has freed them.
SpareChunks* threadSpares() noexcept { return ThreadObject<SpareChunks>::get(); }

// Chunks beyond the spares go back to the allocator, which keeps what it is given in its heap,
// resident. Up to kLeftToAllocator chunks in the whole process are left to it as they are, since
// the thread's next large document mostly takes them again; beyond those, a chunk gives its pages
// back first, so that the memory of large trees leaves the process once they are freed. A thread's
// fresh chunks count as taking back what it left (its allocator heap is mostly its own); a thread
// that ends gives back the pages of its spares and of what it frees from then on, and what it left
// stops counting.
constexpr std::size_t kLeftToAllocator = 256;
constinit std::atomic<std::size_t> leftToAllocator{0};
thread_local std::size_t leftByThisThread = 0;

bool leaveToAllocator() noexcept {
  std::size_t left = leftToAllocator.load(std::memory_order_relaxed);
  while (left < kLeftToAllocator) {
    if (leftToAllocator.compare_exchange_weak(left, left + 1, std::memory_order_relaxed)) {
      ++leftByThisThread;
      return true;
    }
  }
  return false;
}

void takeBackFromAllocator() noexcept {
  if (leftByThisThread == 0) return;
  --leftByThisThread;
  leftToAllocator.fetch_sub(1, std::memory_order_relaxed);
}

void freeMemory(void* memory) noexcept {
  if (sparesGone || !leaveToAllocator()) releasePages(memory, ObjectChunks::kChunkSize);
  ::operator delete(memory, std::align_val_t{ObjectChunks::kChunkSize});
}

// A spare chunk is memory no object may touch: under AddressSanitizer, touching it is reported as
// a use after free would be.
void markSpare(void* memory) noexcept {
#if defined(VESTIQUARION_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(memory, ObjectChunks::kChunkSize);
#else
  static_cast<void>(memory);
#endif
}
void markInUse(void* memory) noexcept {
#if defined(VESTIQUARION_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(memory, ObjectChunks::kChunkSize);
#else
  static_cast<void>(memory);
#endif
}

SpareChunks::~SpareChunks() {
  sparesGone = true;
  for (std::size_t i = 0; i < count; ++i) {
    markInUse(chunks[i]);
    freeMemory(chunks[i]);
  }
  leftToAllocator.fetch_sub(leftByThisThread, std::memory_order_relaxed);
  leftByThisThread = 0;
}

void* newMemory() {
  SpareChunks* spares = threadSpares();
  if (spares != nullptr && spares->count != 0) {
    void* memory = spares->chunks[--spares->count];
    markInUse(memory);
    return memory;
  }
  void* memory = ::operator new(ObjectChunks::kChunkSize, std::align_val_t{ObjectChunks::kChunkSize});
  takeBackFromAllocator();
  return memory;
}

}  // namespace

bool ObjectChunks::objectsAllocatedAlone() noexcept {
#if defined(VESTIQUARION_ADDRESS_SANITIZER)
  return true;
#elif defined(VESTIQUARION_VALGRIND_CHECK)
  static const bool underValgrind = RUNNING_ON_VALGRIND != 0;
  return underValgrind;
#else
  return false;
#endif
}

void ObjectChunks::startChunk() {
  seal();
  void* memory = newMemory();
  chunk_ = new (memory) Chunk{kOpen};
  next_ = static_cast<std::byte*>(memory) + roundedUp(sizeof(Chunk));
  end_ = static_cast<std::byte*>(memory) + kChunkSize;
  placed_ = 0;
}

void ObjectChunks::seal() noexcept {
  if (chunk_ == nullptr) return;
  const std::size_t unplaced = kOpen - placed_;
  if (chunk_->alive.fetch_sub(unplaced, std::memory_order_acq_rel) == unplaced) free(chunk_);
  chunk_ = nullptr;
  next_ = end_ = nullptr;
}

ObjectChunks::Chunk* ObjectChunks::chunkOf(const void* placed) noexcept {
  // Chunks are aligned to their size, so the chunk of an object is its address rounded down.
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(placed) & ~(kChunkSize - 1));
}

void ObjectChunks::release(Chunk* chunk, std::size_t objects) noexcept {
  if (chunk->alive.fetch_sub(objects, std::memory_order_acq_rel) == objects) free(chunk);
}

void ObjectChunks::free(Chunk* chunk) noexcept {
  chunk->~Chunk();
  void* memory = chunk;
  if (SpareChunks* spares = threadSpares()) {
    if (spares->count < kSpareChunksPerThread) {
      spares->chunks[spares->count++] = memory;
      markSpare(memory);
      return;
    }
    // The spares that stay are the lowest in memory, so that they do not stop the allocator from
    // giving the top of its heap back to the system.
    void** highest = std::max_element(spares->chunks.begin(), spares->chunks.end());
    if (std::less<>()(memory, *highest)) {
      std::swap(memory, *highest);
      markSpare(*highest);
      markInUse(memory);
    }
  }
  freeMemory(memory);
}

}  // namespace Vestiquarion_macOS::platform::internal
