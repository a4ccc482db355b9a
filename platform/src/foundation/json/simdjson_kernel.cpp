#include "foundation/json/simdjson_kernel.hpp"

#include <atomic>
#include <mutex>
#include <new>

namespace Vestiquarion_macOS::platform::internal {

namespace {

// The candidates in simdjson's order of preference; the last one runs everywhere. (They hold their
// names as std::string, so even a probe may throw std::bad_alloc.)
template <class Kernel, class... Others>
const simdjson::implementation* bestSupported() {
  if constexpr (sizeof...(Others) == 0) {
    return new Kernel();
  } else {
    const Kernel probe;
    if (probe.supported_by_runtime_system()) return new Kernel();
    return bestSupported<Others...>();
  }
}

const simdjson::implementation* newKernel() noexcept try {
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
} catch (const std::bad_alloc&) {
  return nullptr;
}

// Trivially destructible, so it stays readable to the very end of the process.
constinit std::atomic<const simdjson::implementation*> kernel{nullptr};

using Indexer = std::unique_ptr<simdjson::internal::dom_parser_implementation>;

// The ondemand parser keeps its indexer private (simdjson fills it from its dispatch only). An
// explicit instantiation may name a private member, which lets this one reach it. The member is
// simdjson's to rename or repurpose: checked against the one version it was read from.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0 &&
                  simdjson::SIMDJSON_VERSION_REVISION == 1,
              "indexerOf reaches simdjson 3.0.1's ondemand::parser::implementation");
using OndemandIndexer = Indexer simdjson::ondemand::parser::*;
Indexer& indexerOf(simdjson::ondemand::parser& parser) noexcept;
template <OndemandIndexer member>
struct IndexerAccess {
  friend Indexer& indexerOf(simdjson::ondemand::parser& parser) noexcept { return parser.*member; }
};
template struct IndexerAccess<&simdjson::ondemand::parser::implementation>;

bool giveIndexer(Indexer& indexer) noexcept {
  if (indexer) return true;
  const simdjson::implementation* made = simdjsonKernel();
  if (made == nullptr) return false;
  // Capacity comes when the parser allocates for its first document. An indexer that had no memory
  // for its stacks is left in place by simdjson with a depth of 0, which the parser would take on.
  if (made->create_dom_parser_implementation(0, simdjson::DEFAULT_MAX_DEPTH, indexer) == simdjson::SUCCESS) return true;
  indexer.reset();
  return false;
}

}  // namespace

const simdjson::implementation* simdjsonKernel() noexcept {
  if (const simdjson::implementation* made = kernel.load(std::memory_order_acquire)) return made;
  // One thread makes it, so that no copy is left over; the mutex is never destroyed.
  static constinit std::mutex making;
  const std::lock_guard lock(making);
  const simdjson::implementation* made = kernel.load(std::memory_order_relaxed);
  if (made == nullptr && (made = newKernel()) != nullptr) kernel.store(made, std::memory_order_release);
  return made;
}

bool useKernel(simdjson::dom::parser& parser) noexcept { return giveIndexer(parser.implementation); }

bool useKernel(simdjson::ondemand::parser& parser) noexcept { return giveIndexer(indexerOf(parser)); }

}  // namespace Vestiquarion_macOS::platform::internal
