#include "Vestiquarion_macOS/platform/runtime/selector.hpp"

#include <mutex>
#include <shared_mutex>

#include "runtime/reserved_arena.hpp"

namespace Vestiquarion_macOS::platform {

// A selector is the address of its interned name.
class objc_selector {
 public:
  objc_selector(std::string_view name, runtime::ReservedArena& arena)
      : name_(name, runtime::ArenaAllocator<char>(arena)) {}
  [[nodiscard]] std::string_view name() const noexcept { return name_; }

 private:
  runtime::ArenaString name_;
};

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
  std::size_t operator()(const objc_selector* s) const noexcept { return (*this)(s->name()); }
};
struct NameEqual {
  using is_transparent = void;
  static std::string_view key(std::string_view name) noexcept { return name; }
  static std::string_view key(const objc_selector* s) noexcept { return s->name(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const noexcept {
    return key(a) == key(b);
  }
};

// Room for the selectors of the published classes (about 3 KiB), so that interning them on the
// runtime's first use allocates nothing; selectors named at run time take the rest, then the heap.
constexpr std::size_t kReservedBytes = std::size_t{16} << 10;

struct SelectorTable {
  SelectorTable() noexcept
      : arena(reserved, kReservedBytes), selectors(runtime::ArenaAllocator<objc_selector*>(arena)) {}

  alignas(std::max_align_t) std::byte reserved[kReservedBytes];
  std::shared_mutex mutex;
  runtime::ReservedArena arena;
  runtime::ArenaSet<objc_selector*, NameHash, NameEqual> selectors;
};

alignas(SelectorTable) std::byte tableStorage[sizeof(SelectorTable)];

SelectorTable& table() noexcept {
  // Never destroyed: selectors are compared by address for as long as the process runs.
  static SelectorTable* const selectors = new (tableStorage) SelectorTable();
  return *selectors;
}

}  // namespace

SEL sel_registerName(std::string_view name) {
  SelectorTable& selectors = table();
  {
    std::shared_lock lock(selectors.mutex);
    if (auto found = selectors.selectors.find(name); found != selectors.selectors.end()) return *found;
  }
  std::unique_lock lock(selectors.mutex);
  if (auto found = selectors.selectors.find(name); found != selectors.selectors.end()) return *found;
  auto* selector = runtime::makeForever<objc_selector>(selectors.arena, name, selectors.arena);
  selectors.selectors.insert(selector);
  return selector;
}

std::string_view sel_getName(SEL selector) noexcept { return selector ? selector->name() : "<null selector>"; }

}  // namespace Vestiquarion_macOS::platform
