#include "foundation/objects/thread_object.hpp"

#include <dlfcn.h>

#include <atomic>

namespace Vestiquarion_macOS::platform::internal {

void keepLibraryLoaded() noexcept {
  static constinit std::atomic<bool> kept{false};
  if (kept.load(std::memory_order_acquire)) return;
  Dl_info library{};
  // In a static build the name is the program's, which stays loaded anyway.
  if (dladdr(reinterpret_cast<void*>(&keepLibraryLoaded), &library) == 0 || library.dli_fname == nullptr) return;
  if (dlopen(library.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr) {
    kept.store(true, std::memory_order_release);
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
