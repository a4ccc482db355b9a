#pragma once

// Per-thread objects that survive the two places where a C++ thread_local fails: a thread_local
// with a destructor aborts the process when the C library has no memory to register that destructor
// ("failed to register TLS destructor"), and one that a later destructor of the thread (or of the
// process, after the main thread's thread_locals are gone) reaches is used after it was destroyed.
// These are made on first use and held under a POSIX thread key: its destructors run after every
// thread_local destructor of the thread, and never for the thread that ends the process, so static
// destructors still find the main thread's objects.

#include <pthread.h>

#include <new>

namespace Vestiquarion_macOS::platform::internal {

// Keeps the shared library loaded from the first thread object on, since the objects' destructors
// are its code and run when their threads end (glibc keeps a library loaded for the same reason while
// its thread_local destructors are due). Best effort: it may try again at the next object.
void keepLibraryLoaded() noexcept;

template <class T>
class ThreadObject {
 public:
  // The calling thread's object, made on first use. Null when it cannot be made (memory is short;
  // a later call tries again) and once the thread's end has destroyed it: callers then do without.
  [[nodiscard]] static T* get() noexcept {
    if (object_ != nullptr) return object_;
    return gone_ ? nullptr : make();
  }

 private:
  struct Key {
    pthread_key_t key{};
    bool made = false;
  };

  static const Key& key() noexcept {
    static const Key key = [] {
      Key made;
      made.made = pthread_key_create(&made.key, destroy) == 0;
      return made;
    }();
    return key;
  }

  static T* make() noexcept {
    const Key& threadKey = key();
    if (!threadKey.made) return nullptr;
    keepLibraryLoaded();
    T* made = nullptr;
    try {
      made = new T();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (pthread_setspecific(threadKey.key, made) != 0) {
      delete made;
      return nullptr;
    }
    object_ = made;
    return made;
  }

  static void destroy(void* object) noexcept {
    object_ = nullptr;
    gone_ = true;
    delete static_cast<T*>(object);
  }

  static inline constinit thread_local T* object_ = nullptr;
  static inline constinit thread_local bool gone_ = false;
};

}  // namespace Vestiquarion_macOS::platform::internal
