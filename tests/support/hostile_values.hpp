#pragma once

// Platform values that descriptions must survive.

#include <new>
#include <string>

#include "Vestiquarion_macOS/platform/foundation.hpp"

// An object whose description memory cannot hold.
class Unprintable : public platform::NSObject {
 public:
  [[nodiscard]] std::string description() const override { throw std::bad_alloc(); }
};

// node_k = (node_{k-1}, node_{k-1}): depth + 1 objects whose full description doubles with each level.
inline platform::id sharedTree(int depth) {
  platform::id node = platform::box("leaf");
  for (int k = 0; k < depth; ++k) node = platform::NSArray::arrayWithObjects({node, node});
  return node;
}
