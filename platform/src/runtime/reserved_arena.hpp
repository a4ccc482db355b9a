#pragma once

// Memory for the runtime's tables, taken first from storage reserved in the library's image. The
// tables of the classes and selectors that the library publishes (their number is fixed when it is
// linked) fit in that storage, so building them on first use allocates nothing and cannot fail for
// lack of memory: that happens inside class lookups that promise not to throw. Classes and
// selectors made at run time take what is left, then the heap.

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vestiquarion_macOS::platform::runtime {

// Hands out the reserved storage from its start, then heap memory. Reserved storage that is given
// back is not reused (the tables only grow; what a rehash leaves behind is small); heap memory is
// freed. Not thread-safe: each table allocates under its own exclusive lock.
class ReservedArena {
 public:
  // `reserved` (of `size` bytes, aligned for any object) must outlive the arena.
  ReservedArena(std::byte* reserved, std::size_t size) noexcept
      : next_(reserved), begin_(reserved), end_(reserved + size) {}
  ReservedArena(const ReservedArena&) = delete;
  ReservedArena& operator=(const ReservedArena&) = delete;

  // `size` bytes aligned to `alignment` (a power of two); throws std::bad_alloc only when the
  // reserved storage is used up and the heap has no memory either.
  [[nodiscard]] void* allocate(std::size_t size, std::size_t alignment);
  void deallocate(void* memory, std::size_t alignment) noexcept;

  // Whether an allocation had to go to the heap: for the published tables alone it must not.
  [[nodiscard]] bool spilled() const noexcept { return spilled_; }
  // The reserved bytes handed out so far.
  [[nodiscard]] std::size_t reservedUsed() const noexcept { return static_cast<std::size_t>(next_ - begin_); }

 private:
  std::byte* next_;
  std::byte* begin_;
  std::byte* end_;
  bool spilled_ = false;
};

// A standard allocator over a ReservedArena, for the tables' containers.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;

  explicit ArenaAllocator(ReservedArena& arena) noexcept : arena_(&arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(&other.arena()) {}

  [[nodiscard]] T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(arena_->allocate(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* memory, std::size_t) noexcept { arena_->deallocate(memory, alignof(T)); }

  [[nodiscard]] ReservedArena& arena() const noexcept { return *arena_; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return arena_ == &other.arena();
  }

 private:
  ReservedArena* arena_;
};

using ArenaString = std::basic_string<char, std::char_traits<char>, ArenaAllocator<char>>;
template <class T>
using ArenaVector = std::vector<T, ArenaAllocator<T>>;
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
using ArenaMap = std::unordered_map<Key, Value, Hash, Equal, ArenaAllocator<std::pair<const Key, Value>>>;
template <class Key, class Hash, class Equal>
using ArenaSet = std::unordered_set<Key, Hash, Equal, ArenaAllocator<Key>>;

// A T made in the arena, which never destroys it: the runtime's records live as long as the process.
template <class T, class... Arguments>
[[nodiscard]] T* makeForever(ReservedArena& arena, Arguments&&... arguments) {
  void* memory = arena.allocate(sizeof(T), alignof(T));
  try {
    return new (memory) T(std::forward<Arguments>(arguments)...);
  } catch (...) {
    arena.deallocate(memory, alignof(T));
    throw;
  }
}

}  // namespace Vestiquarion_macOS::platform::runtime
