#include "Vestiquarion_macOS/diagnostics/debugger.hpp"

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

namespace Vestiquarion_macOS {

KXDebugger::KXDebugger() = default;
KXDebugger::~KXDebugger() = default;

std::string KXDebugger::currentScope() const {
  std::lock_guard lock(scopeMutex_);
  return currentScope_;
}

void KXDebugger::setCurrentScope(std::string_view scope) {
  // Repaired outside the lock, and the old text freed outside it too.
  std::string repaired = platform::utf8::repaired(scope);
  std::lock_guard lock(scopeMutex_);
  currentScope_.swap(repaired);
}

void KXDebugger::po(const platform::id&, std::string_view, std::string_view) const {}

void KXDebugger::pe(const platform::id&, std::string_view, std::string_view) const {}

platform::Class KXDebugger::classObject() noexcept {
  // Read as a constant, the name needs no symbol of its own: an odr-used inline member would be a
  // GNU unique symbol, which keeps a dlopen()ed library from ever unloading.
  constexpr std::string_view name = kClassName;
  static const platform::Class cls = platform::objc_getClass(name);
  return cls;
}

platform::Class KXDebugger::naturalClass() const noexcept { return classObject(); }

platform::Ref<KXDebugger> debugger() {
  // Leaked on purpose: the one instance lives until the process ends, and nothing runs at exit.
  static KXDebugger* const shared = platform::make<KXDebugger>().leak();
  return platform::Ref<KXDebugger>(shared);
}

}  // namespace Vestiquarion_macOS
