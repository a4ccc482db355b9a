#pragma once

// Test data as the platform's binary data.

#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/data.hpp"

namespace vq = Vestiquarion_macOS;

// The bytes of the text, as NSData.
inline vq::platform::Ref<vq::platform::NSData> bytesOf(std::string_view bytes) {
  return vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size());
}
