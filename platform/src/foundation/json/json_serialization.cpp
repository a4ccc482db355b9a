/*
 * Publishes the class object of NSJSONSerialization and hands its methods on to readJSON and
 * writeJSON, with the options and the error slot passed through unchanged. The two readers differ
 * in how much memory past the text they declare readable, the two writers in the longest text they
 * allow.
 */
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include "foundation/objects/class_object.hpp"
#include "foundation/json/json_reader.hpp"
#include "foundation/json/json_writer.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr runtime::ClassDescription kNSJSONSerialization{
    .name = "NSJSONSerialization",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSJSONSerialization>(); },
};
PLATFORM_PUBLISH_CLASS(kNSJSONSerialization);

}  // namespace

NSJSONSerialization::~NSJSONSerialization() = default;

id NSJSONSerialization::JSONObjectWithData(const Ref<NSData>& data, NSJSONReadingOptions options, Ref<NSError>* error) {
  // A null reference is read as an empty text, which readJSON refuses with "No JSON text".
  if (!data) return internal::readJSON({}, 0, options, error);
  return internal::readJSON(data->span(), data->slack(), options, error);
}

id NSJSONSerialization::JSONObjectWithBytes(std::span<const unsigned char> bytes, NSJSONReadingOptions options,
                                            Ref<NSError>* error) {
  // A bare span says nothing about the bytes after it, so the readable room is 0 and readJSON
  // parses a padded copy.
  return internal::readJSON(bytes, 0, options, error);
}

Ref<NSData> NSJSONSerialization::dataWithJSONObject(const id& object, NSJSONWritingOptions options,
                                                    Ref<NSError>* error) {
  return internal::writeJSON(object, options, kLongestText, error);
}

Ref<NSData> NSJSONSerialization::dataWithJSONObjectNoLongerThan(const id& object, NSJSONWritingOptions options,
                                                                std::size_t longest, Ref<NSError>* error) {
  return internal::writeJSON(object, options, longest, error);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSJSONSerialization)

}  // namespace Vestiquarion_macOS::platform
