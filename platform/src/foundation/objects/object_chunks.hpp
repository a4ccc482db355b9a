#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "foundation/objects/read_memory.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Storage shared by the many small objects of one document, so that making and freeing them costs
// no allocation each. Objects are placed one after another in chunks of kChunkSize bytes; a chunk
// counts its objects that are alive and goes back to the allocator when the last of them dies, on
// whichever thread. Objects stay reference-counted as ever: a caller who keeps one object keeps its
// chunk (kChunkSize bytes at most), not the whole document. The memory of chunks is kept for the
// next read or given back by the memory policy of reads (read_memory.hpp).
// One ObjectChunks places objects for one thread at a time; what it made may go anywhere.
//
// Under AddressSanitizer, and when the process runs under valgrind, each object takes an
// allocation of its own instead, freed when it dies: a memory checker then sees every object, and
// reports a use of one that is gone while the rest of its document lives or after later
// documents were read (a shared chunk would hide both).
class ObjectChunks {
 public:
  static constexpr std::size_t kChunkSize = kTreeChunkSize;
  // Larger objects are not placed (make gives nil) and take an allocation of their own.
  static constexpr std::size_t kLargestPlaced = kChunkSize / 8;

  ObjectChunks() noexcept : eachAlone_(objectsAllocatedAlone()) {}
  ObjectChunks(const ObjectChunks&) = delete;
  ObjectChunks& operator=(const ObjectChunks&) = delete;
  ~ObjectChunks() { seal(); }

  // A T made from the arguments in a chunk, or nil when it is larger than kLargestPlaced.
  // Throws std::bad_alloc when no chunk can be had, or what T's constructor throws.
  template <class T, class... Args>
  [[nodiscard]] Ref<T> make(Args&&... args) {
    return place<T>(0, [&](void* where) { return ::new (where) T(std::forward<Args>(args)...); });
  }

  // The same for a T followed by `roomBytes` of its own, which its constructor gets first:
  // T(std::byte* room, args...).
  template <class T, class... Args>
  [[nodiscard]] Ref<T> makeWithRoom(std::size_t roomBytes, Args&&... args) {
    return place<T>(roomBytes, [&](void* where) {
      return ::new (where) T(static_cast<std::byte*>(where) + sizeof(T), std::forward<Args>(args)...);
    });
  }

  // An array or a dictionary with room for `capacity` items or entries, which are added one by one
  // (nil when it is too large to place). What was added so far is the container's, so that it can
  // die at any point; a dictionary is usable once finished.
  [[nodiscard]] Ref<NSArray> openArray(std::size_t capacity) {
    if (capacity > kLargestPlaced / sizeof(id)) return nullptr;
    return makeWithRoom<NSArray>(capacity * sizeof(id), NSArray::Open{});
  }
  [[nodiscard]] Ref<NSDictionary> openDictionary(std::size_t capacity) {
    if (capacity > kLargestPlaced / sizeof(NSDictionary::Entry)) return nullptr;
    return makeWithRoom<NSDictionary>(NSDictionary::roomFor(capacity), capacity, NSDictionary::Open{});
  }
  // Adds an item (not nil) within the capacity.
  static void append(NSArray& array, id item) noexcept {
    const id* items = array.items_.data();
    new (const_cast<id*>(items) + array.items_.size()) id(std::move(item));
    array.items_ = {items, array.items_.size() + 1};
  }
  // Adds an entry of the key (an NSString of that class itself) within the capacity, whose object
  // the caller sets (to one not nil) before the dictionary is finished.
  static NSDictionary::Entry& append(NSDictionary& dictionary, id key) noexcept {
    NSDictionary::Entry* entries = dictionary.entries_.data();
    auto* added = new (entries + dictionary.entries_.size()) NSDictionary::Entry(std::move(key), nullptr);
    dictionary.entries_ = {entries, dictionary.entries_.size() + 1};
    return *added;
  }
  // See NSDictionary::finishPlaced.
  using PlacedKeys = NSDictionary::PlacedKeys;
  static void finish(NSDictionary& dictionary, PlacedKeys keys) noexcept { dictionary.finishPlaced(keys); }

  // For one who hands out many references to one object: takes `count` more references to it, or
  // gives back `count`, destroying the object when none are left (see ReferenceBatch).
  static void addReferences(const NSObject& object, std::intptr_t count) noexcept {
    object.retainCount_.fetch_add(count, std::memory_order_relaxed);
  }
  static void setReferencesOfUnshared(const NSObject& object, std::intptr_t count) noexcept {
    object.retainCount_.store(count, std::memory_order_relaxed);
  }
  static void dropReferences(const NSObject& object, std::intptr_t count) noexcept {
    if (object.retainCount_.fetch_sub(count, std::memory_order_acq_rel) == count) NSObject::destroy(&object);
  }
  static void dropReferencesOfUnshared(const NSObject& object, std::intptr_t count) noexcept {
    const std::intptr_t left = object.retainCount_.load(std::memory_order_relaxed) - count;
    if (left == 0) {
      NSObject::destroy(&object);
    } else {
      object.retainCount_.store(left, std::memory_order_relaxed);
    }
  }

 private:
  friend class ChunkReleases;

  // Placed objects hold nothing aligned beyond a pointer; packing them at that step rather than
  // at max_align_t's 16 bytes saves 8 bytes of every other object (a number takes 40, not 48).
  static constexpr std::size_t kAlignment = alignof(void*);

  struct Chunk {
    std::atomic<std::size_t> alive;
  };

  template <class T, class Construct>
  Ref<T> place(std::size_t roomBytes, const Construct& construct) {
    static_assert(alignof(T) <= kAlignment);
    if (roomBytes > kLargestPlaced) return nullptr;
    const std::size_t size = roundedUp(sizeof(T) + roomBytes);
    if (size > kLargestPlaced) return nullptr;
    if (eachAlone_) return placeAlone<T>(size, construct);
    if (static_cast<std::size_t>(end_ - next_) < size) startChunk();
    T* object = construct(next_);
    next_ += size;
    ++placed_;
    static_cast<NSObject*>(object)->classAndStorage_ |= NSObject::kInChunk;
    return Ref<T>::adopt(object);
  }

  template <class T, class Construct>
  [[gnu::noinline]] static Ref<T> placeAlone(std::size_t size, const Construct& construct) {
    void* memory = ::operator new(size);
    T* object;
    try {
      object = construct(memory);
    } catch (...) {
      ::operator delete(memory);
      throw;
    }
    static_cast<NSObject*>(object)->classAndStorage_ |= NSObject::kAllocatedAlone;
    return Ref<T>::adopt(object);
  }

  // Whether objects take an allocation each: under AddressSanitizer or valgrind.
  [[nodiscard]] static bool objectsAllocatedAlone() noexcept;

  static constexpr std::size_t roundedUp(std::size_t size) noexcept {
    return (size + kAlignment - 1) & ~(kAlignment - 1);
  }
  static Chunk* chunkOf(const void* placed) noexcept;
  static void release(Chunk* chunk, std::size_t objects) noexcept;
  static void free(Chunk* chunk) noexcept;
  void startChunk();
  void seal() noexcept;

  Chunk* chunk_ = nullptr;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t placed_ = 0;
  bool eachAlone_;
};

// Counts the placed objects that die while NSObject destroys a tree, and tells their chunks in one
// step per run of objects from the same chunk, which the objects of one document mostly are.
class ChunkReleases {
 public:
  ChunkReleases() = default;
  ChunkReleases(const ChunkReleases&) = delete;
  ChunkReleases& operator=(const ChunkReleases&) = delete;
  ~ChunkReleases() { flush(); }

  // The placed object has been destroyed.
  void add(const void* placed) noexcept {
    ObjectChunks::Chunk* chunk = ObjectChunks::chunkOf(placed);
    if (chunk != chunk_) {
      flush();
      chunk_ = chunk;
    }
    ++objects_;
  }

 private:
  void flush() noexcept {
    if (objects_ != 0) ObjectChunks::release(chunk_, objects_);
    objects_ = 0;
  }

  ObjectChunks::Chunk* chunk_ = nullptr;
  std::size_t objects_ = 0;
};

// Many references to one object for two locked instructions in all, instead of one per reference:
// the batch takes a large number of references at once, hands them out one by one without
// touching the count, and gives back the ones it did not hand out when it ends. For the leaves a
// reader shares across one document; one thread uses a batch.
template <class T>
class ReferenceBatch {
 public:
  ReferenceBatch() = default;
  explicit ReferenceBatch(Ref<T> object) noexcept : object_(object.leak()) {
    if (object_ != nullptr) ObjectChunks::addReferences(*object_, kTaken);
  }
  // The same for an object just made, whose one reference is this, and which no other thread can
  // reach until the batch has ended (a reader's leaves while it builds its tree): its count is set
  // and given back with plain loads and stores, with no locked instruction at all. A reader of
  // random integers evicts one such batch per number, and the locked one cost a sixth of its read.
  struct Unshared {};
  ReferenceBatch(Ref<T> object, Unshared) noexcept : object_(object.leak()), unshared_(true) {
    if (object_ != nullptr) ObjectChunks::setReferencesOfUnshared(*object_, kTaken + 1);
  }
  ReferenceBatch(ReferenceBatch&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        handedOut_(std::exchange(other.handedOut_, 0)),
        unshared_(other.unshared_) {}
  ReferenceBatch& operator=(ReferenceBatch&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
      handedOut_ = std::exchange(other.handedOut_, 0);
      unshared_ = other.unshared_;
    }
    return *this;
  }
  ~ReferenceBatch() { reset(); }

  [[nodiscard]] T* get() const noexcept { return object_; }

  // A reference to the object (nil for an empty batch).
  [[nodiscard]] Ref<T> handOut() noexcept {
    if (handedOut_ == kTaken) return Ref<T>(object_);
    ++handedOut_;
    return Ref<T>::adopt(object_);
  }

  // Gives back the references not handed out, and the batch's own.
  void reset() noexcept {
    if (object_ != nullptr) {
      const std::intptr_t unused = kTaken - handedOut_ + 1;
      if (unshared_) {
        ObjectChunks::dropReferencesOfUnshared(*object_, unused);
      } else {
        ObjectChunks::dropReferences(*object_, unused);
      }
    }
    object_ = nullptr;
    handedOut_ = 0;
  }

 private:
  static constexpr std::intptr_t kTaken = std::intptr_t{1} << 40;

  T* object_ = nullptr;
  std::intptr_t handedOut_ = 0;
  bool unshared_ = false;
};

}  // namespace Vestiquarion_macOS::platform::internal
