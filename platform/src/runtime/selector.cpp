#include "Vestiquarion_macOS/platform/runtime/selector.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_set>

namespace Vestiquarion_macOS::platform {

// A selector is the address of its interned name.
class objc_selector {
 public:
  explicit objc_selector(std::string_view name) : name_(name) {}
  [[nodiscard]] std::string_view name() const noexcept { return name_; }

 private:
  std::string name_;
};

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
  std::size_t operator()(const std::unique_ptr<objc_selector>& s) const noexcept { return (*this)(s->name()); }
};
struct NameEqual {
  using is_transparent = void;
  static std::string_view key(std::string_view name) noexcept { return name; }
  static std::string_view key(const std::unique_ptr<objc_selector>& s) noexcept { return s->name(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const noexcept {
    return key(a) == key(b);
  }
};

struct SelectorTable {
  std::shared_mutex mutex;
  std::unordered_set<std::unique_ptr<objc_selector>, NameHash, NameEqual> selectors;
};

SelectorTable& table() {
  static SelectorTable* const selectors = new SelectorTable();
  return *selectors;
}

}  // namespace

SEL sel_registerName(std::string_view name) {
  SelectorTable& selectors = table();
  {
    std::shared_lock lock(selectors.mutex);
    if (auto found = selectors.selectors.find(name); found != selectors.selectors.end()) return found->get();
  }
  std::unique_lock lock(selectors.mutex);
  auto [position, added] = selectors.selectors.insert(std::make_unique<objc_selector>(name));
  return position->get();
}

std::string_view sel_getName(SEL selector) noexcept { return selector ? selector->name() : "<null selector>"; }

}  // namespace Vestiquarion_macOS::platform
