#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// An immutable collection of distinct objects (compared with isEqual), in the order first given.
class VESTIQUARION_PLATFORM_EXPORT NSSet : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSSet";

  // The distinct objects, in the order first given; nil ones count as NSNull.
  explicit NSSet(std::vector<id> objects = {});

  // The same as a Ref.
  [[nodiscard]] static Ref<NSSet> setWithArray(std::vector<id> objects);

  // The number of objects, whether one isEqual to `object` is among them, and all of them in order.
  [[nodiscard]] std::size_t count() const noexcept { return objects_.size(); }
  [[nodiscard]] bool containsObject(const id& object) const noexcept;
  [[nodiscard]] std::span<const id> allObjects() const noexcept { return objects_; }

  // "{(\n    a,\n    b\n)}" as the platform prints sets; cycles, depth and length are bounded as
  // for NSArray.
  [[nodiscard]] std::string description() const override;
  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSSet() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::vector<id> objects_;
};

}  // namespace Vestiquarion_macOS::platform
