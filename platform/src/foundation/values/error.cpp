/*
 * Carries a domain, a code and a dictionary of user info, and builds the texts shown for an error
 * from them. The constructor replaces a null dictionary with the one NSDictionary::dictionary()
 * gives, so the lookups use it without a check. The underlying error and the description are
 * looked up there on each call.
 */
#include "Vestiquarion_macOS/platform/foundation/error.hpp"

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr runtime::ClassDescription kNSError{
    .name = "NSError",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSError>("", 0, nullptr); },
};
PLATFORM_PUBLISH_CLASS(kNSError);

}  // namespace

NSError::NSError(std::string_view domain, std::int64_t code, Ref<NSDictionary> userInfo)
    : domain_(domain), code_(code), userInfo_(userInfo ? std::move(userInfo) : NSDictionary::dictionary()) {}
NSError::~NSError() = default;

Ref<NSError> NSError::errorWithDomain(std::string_view domain, std::int64_t code, Ref<NSDictionary> userInfo) {
  return make<NSError>(domain, code, std::move(userInfo));
}

Ref<NSError> NSError::underlyingError() const {
  return ref_cast<NSError>(userInfo_->objectForKey(NSString::stringWithUTF8String(NSUnderlyingErrorKey)));
}

std::string NSError::localizedDescription() const {
  auto text = ref_cast<NSString>(userInfo_->objectForKey(NSString::stringWithUTF8String(NSLocalizedDescriptionKey)));
  if (text) return text->str();
  // Without a description, domain Disk and code 4 end the sentence with "(Disk error 4.)".
  return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string NSError::description() const {
  auto text = ref_cast<NSString>(userInfo_->objectForKey(NSString::stringWithUTF8String(NSLocalizedDescriptionKey)));
  // Here a missing description shows as (null) instead of the fallback sentence, as in: Error
  // Domain=Disk Code=4 "(null)".
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + (text ? text->str() : "(null)") + "\"";
}

PLATFORM_DEFINE_CLASS_OBJECT(NSError)

}  // namespace Vestiquarion_macOS::platform
