/*
 * Turns JSON reading and writing failures into NSError objects for callers that passed an error
 * pointer. Both entry points choose a code and a general summary and hand them to report, which
 * builds the user info; the reading one first works out a line and column from the byte offset.
 */
#include "foundation/json/json_error.hpp"

#include <algorithm>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

void report(Ref<NSError>* error, std::int64_t code, std::string_view summary, std::string debugDescription, id index) {
  if (error == nullptr) return;
  std::vector<NSDictionary::Entry> entries;
  entries.emplace_back(NSString::stringWithUTF8String(NSLocalizedDescriptionKey),
                       NSString::stringWithUTF8String(summary));
  entries.emplace_back(NSString::stringWithUTF8String(NSDebugDescriptionErrorKey),
                       NSString::stringWithUTF8String(debugDescription));
  if (index) entries.emplace_back(NSString::stringWithUTF8String(NSJSONSerializationErrorIndex), std::move(index));
  *error = NSError::errorWithDomain(NSCocoaErrorDomain, code, make<NSDictionary>(std::move(entries)));
}

}  // namespace

void reportReadError(Ref<NSError>* error, std::string_view what, std::span<const unsigned char> text,
                     std::size_t offset) {
  // Checked here as well as in report, to spare the line count and string building when nobody
  // wants the error.
  if (error == nullptr) return;
  // An offset past the end would be out of range for first().
  offset = std::min(offset, text.size());
  const auto before = text.first(offset);
  const auto lineBreak = std::find(before.rbegin(), before.rend(), '\n');
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const auto column = 1 + static_cast<std::size_t>(lineBreak - before.rbegin());
  std::string where = std::string(what) + " at line " + std::to_string(line) + ", column " + std::to_string(column) +
                      " (byte " + std::to_string(offset) + ").";
  report(error, NSPropertyListReadCorruptError,
         "The data couldn\u2019t be read because it isn\u2019t in the correct format.", std::move(where),
         NSNumber::numberWithUnsignedLongLong(offset));
}

void reportWriteError(Ref<NSError>* error, std::string_view what) {
  report(error, NSPropertyListWriteInvalidError,
         "The data couldn\u2019t be written because it isn\u2019t in the correct format.", std::string(what) + ".",
         nullptr);
}

}  // namespace Vestiquarion_macOS::platform::internal
