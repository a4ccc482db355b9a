#pragma once

// Platform values that descriptions must survive.

#include <new>
#include <string>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

// An object whose description memory cannot hold.
class Unprintable : public vq::platform::NSObject {
 public:
  [[nodiscard]] std::string description() const override { throw std::bad_alloc(); }
};

// node_k = (node_{k-1}, node_{k-1}): depth + 1 objects whose full description doubles with each level.
inline vq::platform::id sharedTree(int depth) {
  vq::platform::id node = vq::platform::box("leaf");
  for (int k = 0; k < depth; ++k) node = vq::platform::NSArray::arrayWithObjects({node, node});
  return node;
}
