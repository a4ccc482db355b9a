// How objects die: NSObject::destroy, which releases a deep tree in a loop rather than by recursion,
// and the drops of held references that containers make while it runs.

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "foundation/objects/held_references.hpp"
#include "foundation/objects/object_chunks.hpp"
#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// The drops of shared objects noted during one destruction, direct-mapped by address: a second
// object in a slot gives back the first one's drops at once. A thread keeps one table (made on
// first use, since the stack of every small object's death should not pay for clearing it); its
// slots are cleared as they are given back.
struct NotedDrops {
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct Slot {
    const NSObject* object = nullptr;
    std::intptr_t drops = 0;
  };
  Slot slots[kSlots];
  std::uint16_t used[kSlots];
  std::size_t usedCount = 0;

  void note(const NSObject* object) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    const std::size_t index = static_cast<std::size_t>((address >> 3) * 0x9E3779B97F4A7C15ULL >> (64 - kSlotBits));
    Slot& slot = slots[index];
    if (slot.object == object) {
      ++slot.drops;
      return;
    }
    if (slot.object != nullptr) {
      internal::ObjectChunks::dropReferences(*slot.object, slot.drops);
    } else {
      used[usedCount++] = static_cast<std::uint16_t>(index);
    }
    slot = {object, 1};
  }

  // Gives back every drop noted; objects whose last reference goes join the destruction.
  void giveBack() noexcept {
    while (usedCount != 0) {
      Slot& slot = slots[used[--usedCount]];
      const Slot noted = slot;
      slot = {};
      internal::ObjectChunks::dropReferences(*noted.object, noted.drops);
    }
  }
};

// While an object is being destroyed on this thread, the objects whose last reference its
// destructor drops wait here instead of being destroyed inside it, so that a deep tree is released
// in a loop rather than by recursion.
struct Destruction {
  std::vector<const NSObject*> pending;
  internal::ChunkReleases chunkReleases;
  // The thread's table, once a drop was noted in this destruction.
  NotedDrops* notedDrops = nullptr;
};

// Read for every object that dies: initial-exec, so that reading it is one load rather than a call
// into the dynamic linker (the word it takes fits the static TLS room kept for loaded libraries).
[[gnu::tls_model("initial-exec")]] thread_local Destruction* currentDestruction = nullptr;

// Numbers and strings hold no other object, so destroying one inside another's destructor cannot
// recurse: they die at once instead of waiting in `pending`, which for a large array of numbers
// would grow as large as the array. The class itself, told by the address of its type (the
// library holds the one copy); type_info's == would compare the names.
bool holdsNoObject(const NSObject* object) noexcept {
  const std::type_info* type = &typeid(*object);
  return type == &typeid(NSNumber) || type == &typeid(NSString);
}

void drop(id& held) noexcept {
  NSObject* object = held.leak();
  if (object == nullptr) return;
  Destruction* destruction = currentDestruction;
  if (destruction == nullptr || object->isUniquelyReferenced()) {
    object->release();
    return;
  }
  if (destruction->notedDrops == nullptr) {
    destruction->notedDrops = internal::ThreadObject<NotedDrops>::get();
    if (destruction->notedDrops == nullptr) {
      object->release();
      return;
    }
  }
  destruction->notedDrops->note(object);
}

}  // namespace

void NSObject::dispose(const NSObject* dying, internal::ChunkReleases& chunkReleases) noexcept {
  const std::uintptr_t storage = dying->classAndStorage_ & kStorageBits;
  if (storage == 0) {
    delete dying;
    return;
  }
  dying->~NSObject();
  if (storage == kAllocatedAlone) {
    ::operator delete(const_cast<NSObject*>(dying));
  } else {
    // Placed objects are destroyed in place; their chunks hear of it in batches.
    chunkReleases.add(dying);
  }
}

void NSObject::destroy(const NSObject* object) noexcept {
  if (Destruction* destruction = currentDestruction; destruction != nullptr) {
    if (holdsNoObject(object)) {
      dispose(object, destruction->chunkReleases);
    } else {
      destruction->pending.push_back(object);
    }
    return;
  }
  Destruction destruction;
  currentDestruction = &destruction;
  dispose(object, destruction.chunkReleases);
  for (;;) {
    while (!destruction.pending.empty()) {
      const NSObject* next = destruction.pending.back();
      destruction.pending.pop_back();
      dispose(next, destruction.chunkReleases);
    }
    if (destruction.notedDrops == nullptr || destruction.notedDrops->usedCount == 0) break;
    destruction.notedDrops->giveBack();
  }
  currentDestruction = nullptr;
}

void internal::dropHeld(std::span<id> held) noexcept {
  for (id& reference : held) drop(reference);
}

void internal::dropHeld(std::span<NSDictionary::Entry> held) noexcept {
  for (NSDictionary::Entry& entry : held) {
    drop(entry.first);
    drop(entry.second);
  }
}

}  // namespace Vestiquarion_macOS::platform
