#pragma once

// The one way the tests read a JSON text through the platform's public API.

#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

// The tree of the data, or nil with the reason in *error. Fragments are allowed unless the options
// say otherwise.
inline vq::platform::id readJSON(
    const vq::platform::Ref<vq::platform::NSData>& data,
    vq::platform::NSJSONReadingOptions options = vq::platform::NSJSONReadingFragmentsAllowed,
    vq::platform::Ref<vq::platform::NSError>* error = nullptr) {
  return vq::platform::NSJSONSerialization::JSONObjectWithData(data, options, error);
}

// The tree of the text, read from data with slack after it (so where it lies).
inline vq::platform::id readJSON(
    std::string_view text, vq::platform::NSJSONReadingOptions options = vq::platform::NSJSONReadingFragmentsAllowed,
    vq::platform::Ref<vq::platform::NSError>* error = nullptr) {
  return readJSON(vq::platform::NSData::dataWithBytes(text.data(), text.size()), options, error);
}

// The value of the text as the reader builds it when an integer beyond 64 bits sends the whole text
// the stepwise way: element 0 of an array that also holds one. Nil when the text is refused, or is a
// scalar with blanks around it that cannot be wrapped whole. (tests/internal/ calls the stepwise
// builder directly; this is the path users' texts take.)
inline vq::platform::id readJSONStepwise(std::string_view text, vq::platform::NSJSONReadingOptions options) {
  std::string wrapped = "[";
  wrapped.append(text).append(",100000000000000000000000]");
  const auto array = vq::platform::ref_cast<vq::platform::NSArray>(readJSON(wrapped, options));
  if (!array || array->count() != 2) return nullptr;
  return array->objectAtIndex(0);
}
