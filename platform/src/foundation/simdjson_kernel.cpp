#include "foundation/simdjson_kernel.hpp"

#include <atomic>
#include <new>

namespace Vestiquarion_macOS::platform::internal {

namespace {

// The candidates in simdjson's order of preference; the last one runs everywhere.
template <class Kernel, class... Others>
const simdjson::implementation* bestSupported() noexcept {
  if constexpr (sizeof...(Others) == 0) {
    return new (std::nothrow) Kernel();
  } else {
    const Kernel probe;
    if (probe.supported_by_runtime_system()) return new (std::nothrow) Kernel();
    return bestSupported<Others...>();
  }
}

const simdjson::implementation* newKernel() noexcept {
  return bestSupported<
#if SIMDJSON_IMPLEMENTATION_ICELAKE
      simdjson::icelake::implementation,
#endif
#if SIMDJSON_IMPLEMENTATION_HASWELL
      simdjson::haswell::implementation,
#endif
#if SIMDJSON_IMPLEMENTATION_WESTMERE
      simdjson::westmere::implementation,
#endif
#if SIMDJSON_IMPLEMENTATION_ARM64
      simdjson::arm64::implementation,
#endif
#if SIMDJSON_IMPLEMENTATION_PPC64
      simdjson::ppc64::implementation,
#endif
      simdjson::fallback::implementation>();
}

// Trivially destructible, so they stay readable to the very end of the process.
constinit std::atomic<const simdjson::implementation*> kernel{nullptr};
constinit std::atomic<bool> dispatchSet{false};

}  // namespace

const simdjson::implementation* simdjsonKernel() noexcept {
  if (const simdjson::implementation* made = kernel.load(std::memory_order_acquire)) return made;
  const simdjson::implementation* made = newKernel();
  if (made == nullptr) return nullptr;
  const simdjson::implementation* earlier = nullptr;
  // A thread that lost the race leaves its copy (a few bytes, at most once per thread): simdjson's
  // implementations may not be deleted through their base.
  if (kernel.compare_exchange_strong(earlier, made, std::memory_order_acq_rel)) return made;
  return earlier;
}

bool simdjsonUsesKernel() noexcept {
  if (dispatchSet.load(std::memory_order_acquire)) return true;
  const simdjson::implementation* made = simdjsonKernel();
  if (made == nullptr) return false;
  try {
    // Its first call sets up simdjson's detection, which may run out of memory.
    simdjson::get_active_implementation() = made;
  } catch (const std::bad_alloc&) {
    return false;
  }
  dispatchSet.store(true, std::memory_order_release);
  return true;
}

}  // namespace Vestiquarion_macOS::platform::internal
