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
  static constexpr std::string_view kClassName = "NSSet";

  explicit NSSet(std::vector<id> objects = {});

  [[nodiscard]] static Ref<NSSet> setWithArray(std::vector<id> objects);

  [[nodiscard]] std::size_t count() const noexcept { return objects_.size(); }
  [[nodiscard]] bool containsObject(const id& object) const noexcept;
  [[nodiscard]] std::span<const id> allObjects() const noexcept { return objects_; }

  // "{(\n    a,\n    b\n)}" as the platform prints sets; cycles, depth and length are bounded as
  // for NSArray.
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSSet() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::vector<id> objects_;
};

}  // namespace Vestiquarion_macOS::platform
