#pragma once

// Test data as the platform's binary data.

#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/data.hpp"

// The bytes of the text, as NSData.
inline platform::Ref<platform::NSData> bytesOf(std::string_view bytes) {
  return platform::NSData::dataWithBytes(bytes.data(), bytes.size());
}
