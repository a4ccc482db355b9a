#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// KXDebugger: the library's diagnostics object, and its shared instance.
//
// When memory runs out, debugger() and currentScope throw std::bad_alloc (the shared instance is
// not made, and the next call tries again).

#include <concepts>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/box.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS {

// A debug printer with a scope label. Its two tracing entry points, po and pe, are silent: they
// accept a value, a file and a line and have no effect at all. Nothing is written to standard
// output, standard error or any log, and nothing of the arguments is kept.
//
// The runtime class "Vestiquarion_macOS.KXDebugger" (a subclass of NSObject) answers, in this
// order, `currentScope` ("@16@0:8"), `setCurrentScope:` ("v24@0:8@16"), `po:file:line:` and
// `pe:file:line:` ("v40@0:8@16@24@32") and `init` ("@16@0:8"), and declares the property
// currentScope ("T@\"NSString\",N,C,VcurrentScope"). Through them a nil NSString is the empty text.
//
// currentScope may be read and written from any thread at once (the shared debugger is no object a
// caller owns, so no caller could serialise its use): a reader sees one whole text that was written.
// Example: assert(platform::make<KXDebugger>()->currentScope().empty());
class VESTIQUARION_EXPORT KXDebugger : public platform::NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "Vestiquarion_macOS.KXDebugger";

  // init: the scope starts as "".
  KXDebugger();

  // The last text written, or "" when none was.
  [[nodiscard]] virtual std::string currentScope() const;
  // Ill-formed UTF-8 is repaired with U+FFFD; writing has no other effect.
  virtual void setCurrentScope(std::string_view scope);

  // Accept their arguments and do nothing; any thread may call them at any time.
  virtual void po(const platform::id& value, std::string_view file = "", std::string_view line = "") const;
  virtual void pe(const platform::id& value, std::string_view file = "", std::string_view line = "") const;

  // The same with a plain value (any value platform::box takes, boxed here: po(42, ...) passes the
  // number 42, not nil) and the line as a number, as __LINE__ gives it (passed on in decimal).
  // Example: debugger()->po(42, __FILE__, __LINE__);
  template <class T>
    requires(!std::convertible_to<const T&, platform::id>)
  void po(const T& value, std::string_view file = "", std::string_view line = "") const {
    po(platform::id(platform::box(value)), file, line);
  }
  template <class T>
  void po(const T& value, std::string_view file, std::int64_t line) const {
    po(value, file, std::string_view(describe(line)));
  }
  template <class T>
    requires(!std::convertible_to<const T&, platform::id>)
  void pe(const T& value, std::string_view file = "", std::string_view line = "") const {
    pe(platform::id(platform::box(value)), file, line);
  }
  template <class T>
  void pe(const T& value, std::string_view file, std::int64_t line) const {
    pe(value, file, std::string_view(describe(line)));
  }

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static platform::Class classObject() noexcept;

 protected:
  ~KXDebugger() override;
  [[nodiscard]] platform::Class naturalClass() const noexcept override;

 private:
  mutable std::mutex scopeMutex_;
  std::string currentScope_;
};

// The shared debugger: made by the first call, from whichever thread, exactly once, and never
// destroyed; every call returns that same instance.
// Example: assert(debugger() == debugger());
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<KXDebugger> debugger();

}  // namespace Vestiquarion_macOS
