#include "foundation/objects/object_chunks.hpp"

#include <atomic>
#include <cstdint>

#include "foundation/objects/read_memory.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define VESTIQUARION_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESTIQUARION_ADDRESS_SANITIZER 1
#endif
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
  void* memory = takeChunkMemory();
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
  giveChunkMemory(chunk);
}

}  // namespace Vestiquarion_macOS::platform::internal
