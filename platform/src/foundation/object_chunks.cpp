#include "foundation/object_chunks.hpp"

#include <cstdint>

namespace platform::internal {

namespace {

// An open chunk counts from here: each object that dies takes one, and sealing takes back what was
// never placed, so the count can reach zero only once the chunk is sealed and its objects are gone.
constexpr std::size_t kOpen = std::size_t{1} << 62;

}  // namespace

void ObjectChunks::startChunk() {
  seal();
  void* memory = ::operator new(kChunkSize, std::align_val_t{kChunkSize});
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

void ObjectChunks::release(const void* placed) noexcept {
  // Chunks are aligned to their size, so the chunk of an object is its address rounded down.
  auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(placed) & ~(kChunkSize - 1));
  if (chunk->alive.fetch_sub(1, std::memory_order_acq_rel) == 1) free(chunk);
}

void ObjectChunks::free(Chunk* chunk) noexcept {
  chunk->~Chunk();
  ::operator delete(static_cast<void*>(chunk), std::align_val_t{kChunkSize});
}

}  // namespace platform::internal
