#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace platform::internal {

// Storage shared by the many small objects of one document, so that making and freeing them costs
// no allocation each. Objects are placed one after another in chunks of kChunkSize bytes; a chunk
// counts its objects that are alive and goes back to the allocator when the last of them dies, on
// whichever thread. Objects stay reference-counted as ever: a caller who keeps one object keeps its
// chunk (kChunkSize bytes at most), not the whole document.
// One ObjectChunks places objects for one thread at a time; what it made may go anywhere.
class ObjectChunks {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{32} << 10;
  // Larger objects are not placed (make gives nil) and take an allocation of their own.
  static constexpr std::size_t kLargestPlaced = kChunkSize / 8;

  ObjectChunks() = default;
  ObjectChunks(const ObjectChunks&) = delete;
  ObjectChunks& operator=(const ObjectChunks&) = delete;
  ~ObjectChunks() { seal(); }

  // A T made from the arguments in a chunk, or nil when it is larger than kLargestPlaced.
  // Throws std::bad_alloc when no chunk can be had, or what T's constructor throws.
  template <class T, class... Args>
  [[nodiscard]] Ref<T> make(Args&&... args) {
    return place<T>(0, [&](void* where) { return new (where) T(std::forward<Args>(args)...); });
  }

  // The same for a T followed by `roomBytes` of its own, which its constructor gets first:
  // T(std::byte* room, args...).
  template <class T, class... Args>
  [[nodiscard]] Ref<T> makeWithRoom(std::size_t roomBytes, Args&&... args) {
    return place<T>(roomBytes, [&](void* where) {
      return new (where) T(static_cast<std::byte*>(where) + sizeof(T), std::forward<Args>(args)...);
    });
  }

  // Called by NSObject once a placed object has been destroyed.
  static void release(const void* placed) noexcept;

 private:
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  struct Chunk {
    std::atomic<std::size_t> alive;
  };

  template <class T, class Construct>
  Ref<T> place(std::size_t roomBytes, const Construct& construct) {
    static_assert(alignof(T) <= kAlignment);
    if (roomBytes > kLargestPlaced) return nullptr;
    const std::size_t size = roundedUp(sizeof(T) + roomBytes);
    if (size > kLargestPlaced) return nullptr;
    if (static_cast<std::size_t>(end_ - next_) < size) startChunk();
    T* object = construct(next_);
    next_ += size;
    ++placed_;
    static_cast<NSObject*>(object)->classAndStorage_ |= NSObject::kInChunk;
    return Ref<T>::adopt(object);
  }

  static constexpr std::size_t roundedUp(std::size_t size) noexcept {
    return (size + kAlignment - 1) & ~(kAlignment - 1);
  }
  static void free(Chunk* chunk) noexcept;
  void startChunk();
  void seal() noexcept;

  Chunk* chunk_ = nullptr;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t placed_ = 0;
};

}  // namespace platform::internal
