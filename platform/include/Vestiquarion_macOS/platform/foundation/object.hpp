#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <typeinfo>
#include <utility>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

class NSObject;
class objc_class;

namespace internal {
class ObjectChunks;
}

// A runtime class. Classes are objects themselves (their class is their metaclass) and live as long
// as the process, so a plain pointer is a safe handle.
using Class = objc_class*;

// The owning handle of a platform object: copying retains, destruction releases, and a null Ref is
// the platform's nil. `Ref<T>::adopt` takes over a reference that was just created (as `make` does);
// the explicit pointer constructor adds one of its own.
template <class T>
class Ref {
 public:
  // The class of the object referred to.
  using element_type = T;

  constexpr Ref() noexcept = default;
  // Nil.
  constexpr Ref(std::nullptr_t) noexcept {}
  // A reference of its own to the object (nil for null).
  explicit Ref(T* object) noexcept : object_(object) {
    if (object_) object_->retain();
  }
  // Another reference to the same object; moving hands the reference over.
  Ref(const Ref& other) noexcept : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // The same from a reference to a subclass.
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(Ref<U>&& other) noexcept : object_(other.leak()) {}
  ~Ref() {
    if (object_) object_->release();
  }

  // Refers to the other object, releasing the one referred to before.
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  // Takes over a reference the caller holds, adding none.
  [[nodiscard]] static Ref adopt(T* object) noexcept {
    Ref ref;
    ref.object_ = object;
    return ref;
  }

  // The object (null for nil), reached through the reference.
  [[nodiscard]] T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  // Gives up ownership without releasing; the caller now holds the reference.
  [[nodiscard]] T* leak() noexcept { return std::exchange(object_, nullptr); }

  // Identity: whether both refer to the same object.
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
  }
  // Whether the reference is nil.
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

// A value of any kind: any platform object, or nil.
using id = Ref<NSObject>;

// Creates a platform object and hands back its first reference.
template <class T, class... Args>
[[nodiscard]] Ref<T> make(Args&&... args) {
  return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

// The object as a T, or nil when it is not one (or is nil).
template <class T, class U>
[[nodiscard]] Ref<T> ref_cast(const Ref<U>& object) noexcept {
  return Ref<T>(dynamic_cast<T*>(object.get()));
}

// The object as a T (of class T itself or a subclass), or null; what dynamic_cast gives, but objects
// of class T itself are told by their type alone, which costs far less on hot paths.
template <class T, class U>
[[nodiscard]] T* objectAs(U* object) noexcept {
  if (object == nullptr) return nullptr;
  if (&typeid(*object) == &typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}

// The root of the platform's objects: an intrusive, thread-safe reference count, the object's runtime
// class, and the description, equality and hash that collections and printing rely on.
// Objects are made with `make` and die when their last Ref goes; the deepest tree of objects is
// released without deep recursion.
class VESTIQUARION_PLATFORM_EXPORT NSObject {
 public:
  NSObject() noexcept = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  // Adds and drops one reference; the last one dropped destroys the object. Ref calls them.
  void retain() const noexcept { retainCount_.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept {
    // A caller holding the only reference is the only one that could make another, so the count
    // cannot change under it: most objects die this way, without a locked instruction.
    if (retainCount_.load(std::memory_order_acquire) == 1 ||
        retainCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      destroy(this);
    }
  }
  // True when the caller holds the only reference, so that nothing else can see the object change.
  // Shared instances (NSNull's, classes) never are.
  [[nodiscard]] bool isUniquelyReferenced() const noexcept {
    return retainCount_.load(std::memory_order_acquire) == 1;
  }

  // The object's runtime class: the class it was allocated as through the runtime, otherwise the
  // class of its C++ type.
  [[nodiscard]] Class getClass() const noexcept;
  // Whether the runtime class is `cls` or a subclass of it; whether a method answers the selector.
  [[nodiscard]] bool isKindOfClass(Class cls) const noexcept;
  [[nodiscard]] bool respondsToSelector(std::string_view selector) const;

  // "<ClassName: 0x…>" unless the class says better.
  [[nodiscard]] virtual std::string description() const;
  // Identity unless the class says otherwise; equal objects have equal hashes.
  [[nodiscard]] virtual bool isEqual(const NSObject* other) const noexcept;
  // Equal objects have equal hashes; the address unless the class says otherwise.
  [[nodiscard]] virtual std::size_t hash() const noexcept;

  // The runtime class of NSObject.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  virtual ~NSObject();

  // The runtime class of the C++ type; each platform class answers its own.
  [[nodiscard]] virtual Class naturalClass() const noexcept;

  // For objects that live as long as the process (classes, shared singletons).
  void makeImmortal() noexcept { retainCount_.store(kImmortal, std::memory_order_relaxed); }

 private:
  friend void object_setClass(NSObject* object, Class cls) noexcept;
  friend class internal::ObjectChunks;

  static constexpr std::intptr_t kImmortal = INTPTR_MAX / 2;

  static void destroy(const NSObject* object) noexcept;

  // Set in the class word of an object that lives in a chunk of storage it shares with others
  // (made by internal::ObjectChunks) instead of an allocation of its own. Classes are aligned, so
  // the lowest bit of their address is free.
  static constexpr std::uintptr_t kInChunk = 1;
  // Set instead in the class word of an object internal::ObjectChunks made with an allocation of
  // its own (under memory checkers, which then see each object), freed as raw memory.
  static constexpr std::uintptr_t kAllocatedAlone = 2;
  static constexpr std::uintptr_t kStorageBits = kInChunk | kAllocatedAlone;

  mutable std::atomic<std::intptr_t> retainCount_{1};
  // The runtime class the object was given, if any, and the storage bits.
  std::uintptr_t classAndStorage_ = 0;
};

// Writes the object's description, or "nil" for a null pointer.
VESTIQUARION_PLATFORM_EXPORT std::ostream& writeDescription(std::ostream& out, const NSObject* object);

// Writes the object's description, or "nil": `out << NSNumber::numberWithInt(3)` writes "3".
template <class T>
std::ostream& operator<<(std::ostream& out, const Ref<T>& object) {
  return writeDescription(out, object.get());
}

// Gives an object a runtime class of its own (a subclass made at run time); the runtime's `alloc`
// does this for every object it allocates.
VESTIQUARION_PLATFORM_EXPORT void object_setClass(NSObject* object, Class cls) noexcept;

}  // namespace Vestiquarion_macOS::platform
