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

// The drops of shared objects noted during one destruction, direct-mapped by address. A slot
// belongs to the first object noted in it: another object that maps there is dropped at once, since
// giving back the slot's drops to make room would cost the same locked instruction again and again
// for objects that take turns (the 5,000 names of a long list of users). The objects noted first are
// mostly the ones noted most, a document's keys. A thread keeps one table (made on first use, so
// that the death of each small object need not clear one); its slots are cleared as they are given
// back. 1,024 slots keep it within the first-level cache.
struct NotedDrops {
  static constexpr int kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct Slot {
    const NSObject* object = nullptr;
    std::intptr_t drops = 0;
  };
  Slot slots[kSlots];
  std::uint16_t used[kSlots];
  std::size_t usedCount = 0;

  // Notes one drop of the object; false when its slot belongs to another (the caller drops it).
  [[nodiscard]] bool note(const NSObject* object) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    const std::size_t index = static_cast<std::size_t>((address >> 3) * 0x9E3779B97F4A7C15ULL >> (64 - kSlotBits));
    Slot& slot = slots[index];
    if (slot.object == object) {
      ++slot.drops;
      return true;
    }
    if (slot.object != nullptr) return false;
    used[usedCount++] = static_cast<std::uint16_t>(index);
    slot = {object, 1};
    return true;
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
  if (!destruction->notedDrops->note(object)) object->release();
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
