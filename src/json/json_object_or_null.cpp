#include "Vestiquarion_macOS/json/json_object_or_null.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "json/kinds.hpp"
#include "platform/foundation/array.hpp"
#include "platform/foundation/data.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/date_formatter.hpp"
#include "platform/foundation/dictionary.hpp"
#include "platform/foundation/json_serialization.hpp"
#include "platform/foundation/null.hpp"
#include "platform/foundation/number.hpp"
#include "platform/foundation/string.hpp"
#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

using internal::objectAs;
using platform::id;
using platform::NSArray;
using platform::NSData;
using platform::NSDate;
using platform::NSDictionary;
using platform::NSNull;
using platform::NSNumber;
using platform::NSObject;
using platform::NSString;

// The writer's limit, so that every result can be written out.
constexpr std::size_t kMaximumDepth = platform::NSJSONSerialization::kMaximumNestingDepth;

id textOfData(const NSData& data) {
  const std::string_view bytes(static_cast<const char*>(data.bytes()), data.length());
  if (platform::utf8::isWellFormed(bytes)) return NSString::stringWithUTF8String(bytes);
  return data.base64EncodedStringWithOptions(0);
}

// A formatter of its own for every date, as the platform's defaults demand, in the machine format
// since the text is for other programs; a date it cannot render (not finite, outside years 1 to
// 9999, or an invalid pattern) has no text and so no JSON form.
id textOfDate(NSDate& date, std::string_view pattern) {
  const auto formatter = platform::make<platform::NSDateFormatter>();
  formatter->setDateFormat(pattern);
  formatter->setUsesMachineFormat(true);
  platform::Ref<NSString> text = formatter->stringFromDate(platform::Ref<NSDate>(&date));
  return text ? id(std::move(text)) : id(NSNull::null());
}

// Converts a tree without recursion: every array or dictionary being converted has a frame that
// collects its converted items until it closes.
class Converter {
 public:
  explicit Converter(std::string_view pattern) : pattern_(pattern) {}

  id convert(NSObject* root) {
    deliver(step(root));
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::size_t count = frame.array != nullptr ? frame.array->count() : frame.dictionary->count();
      if (frame.next == count) {
        id container = frame.array != nullptr ? id(platform::make<NSArray>(std::move(frame.elements)))
                                              : id(platform::make<NSDictionary>(std::move(frame.entries)));
        frames_.pop_back();
        deliver(std::move(container));
        continue;
      }
      NSObject* item = frame.array != nullptr ? frame.array->objects()[frame.next].get()
                                              : frame.dictionary->entries()[frame.next].second.get();
      ++frame.next;
      deliver(step(item));
    }
    return std::move(result_);
  }

 private:
  struct Frame {
    NSObject* source = nullptr;
    NSArray* array = nullptr;
    NSDictionary* dictionary = nullptr;
    std::size_t next = 0;
    std::vector<id> elements;
    std::vector<NSDictionary::Entry> entries;
  };

  // The converted leaf, or nil after opening a frame for a container.
  id step(NSObject* object) {
    if (object == nullptr) return NSNull::null();
    if (auto* data = objectAs<NSData>(object)) return textOfData(*data);
    if (auto* date = objectAs<NSDate>(object)) return textOfDate(*date, pattern_);
    if (objectAs<NSNumber>(object) != nullptr || objectAs<NSString>(object) != nullptr) return id(object);
    if (auto* array = objectAs<NSArray>(object)) return open(object, array, nullptr);
    if (auto* dictionary = objectAs<NSDictionary>(object)) {
      if (!internal::hasOnlyTextKeys(*dictionary)) return NSNull::null();
      return open(object, nullptr, dictionary);
    }
    return NSNull::null();
  }

  id open(NSObject* source, NSArray* array, NSDictionary* dictionary) {
    if (frames_.size() == kMaximumDepth) return NSNull::null();
    for (const Frame& frame : frames_) {
      if (frame.source == source) return NSNull::null();
    }
    Frame& frame = frames_.emplace_back();
    frame.source = source;
    frame.array = array;
    frame.dictionary = dictionary;
    if (array != nullptr) {
      frame.elements.reserve(array->count());
    } else {
      frame.entries.reserve(dictionary->count());
    }
    return nullptr;
  }

  // Hands a converted item to the container being built, or makes it the result.
  void deliver(id converted) {
    if (!converted) return;
    if (frames_.empty()) {
      result_ = std::move(converted);
      return;
    }
    Frame& frame = frames_.back();
    if (frame.array != nullptr) {
      frame.elements.push_back(std::move(converted));
    } else {
      frame.entries.emplace_back(frame.dictionary->entries()[frame.next - 1].first, std::move(converted));
    }
  }

  std::string_view pattern_;
  std::vector<Frame> frames_;
  id result_;
};

}  // namespace

platform::id JSONObjectOrNull(const platform::id& object, std::string_view dataFormat) {
  return Converter(dataFormat).convert(object.get());
}

}  // namespace Vestiquarion_macOS
