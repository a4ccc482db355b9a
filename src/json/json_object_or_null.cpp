#include "Vestiquarion_macOS/json/json_object_or_null.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <new>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/date.hpp"
#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::objectAs;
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
// 144683, or an invalid pattern) has no text and so no JSON form.
id textOfDate(NSDate& date, std::string_view pattern) {
  const auto formatter = platform::make<platform::NSDateFormatter>();
  formatter->setDateFormat(pattern);
  formatter->setUsesMachineFormat(true);
  platform::Ref<NSString> text = formatter->textFromDate(platform::Ref<NSDate>(&date));
  return text ? id(std::move(text)) : id(NSNull::null());
}

// Converts a tree without recursion: every array or dictionary being converted has a frame that
// collects its converted items until it closes. Each container is converted once for each depth it
// is met at (memoised by identity), so that shared sub-trees cost their size, not the number of
// paths to them; the result shares them in the same way.
//
// A conversion that met containers around it (cycles, cut to NSNull) holds only where those are
// around it again: it is kept with its cuts, and converted anew where they are not (or where it
// has too many cuts to keep). A container is converted at most kMostConversions times at one
// depth; beyond that its first conversion there stands, so that every shape, however its cycles
// run, costs a bounded number of conversions per distinct container and depth.
class Converter {
 public:
  explicit Converter(std::string_view pattern) : pattern_(pattern) {}

  id convert(NSObject* root) {
    deliver(step(root));
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::size_t count = frame.array != nullptr ? frame.array->count() : frame.dictionary->count();
      if (frame.next == count) {
        deliver(close());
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
  // A container met again inside itself at this depth of the walk: the conversions that became
  // NSNull because of it hold only while it is there.
  struct Cut {
    std::size_t depth;
    NSObject* source;
    bool operator==(const Cut&) const = default;
  };
  // More cuts than this and a conversion is not kept: checking them would cost more than it saves.
  static constexpr std::size_t kMostCutsKept = 8;
  // Conversions of one container at one depth, enough for every shape whose paths are few; more
  // would let cycles through shared parts cost as many as their paths.
  static constexpr std::size_t kMostConversions = 8;

  struct Frame {
    NSObject* source = nullptr;
    NSArray* array = nullptr;
    NSDictionary* dictionary = nullptr;
    std::size_t next = 0;
    std::vector<id> elements;
    std::vector<NSDictionary::Entry> entries;
    std::vector<Cut> cuts;
    bool keepable = true;
  };

  struct Converted {
    id result;
    std::vector<Cut> cuts;
  };
  // What is known of a container at one depth: a conversion, which is the first one that could be
  // kept for reuse when `kept` (otherwise the first one made), and how many were made.
  struct Conversions {
    Converted converted;
    bool kept;
    std::size_t made;
  };
  struct PlaceHash {
    std::size_t operator()(const std::pair<NSObject*, std::size_t>& place) const noexcept {
      return std::hash<const void*>{}(place.first) ^ (place.second * 0x9E3779B97F4A7C15ULL);
    }
  };

  // The converted leaf, or nil after opening a frame for a container.
  id step(NSObject* object) {
    if (object == nullptr) return NSNull::null();
    // The platform's own classes, most of any tree, by their exact type first: the casts below
    // that would look at them as data or dates cost a walk of the type's bases each.
    const std::type_info* type = &typeid(*object);
    if (type == &typeid(NSString) || type == &typeid(NSNumber)) return id(object);
    if (type == &typeid(NSArray)) return open(object, static_cast<NSArray*>(object), nullptr);
    if (type == &typeid(NSDictionary)) {
      auto* dictionary = static_cast<NSDictionary*>(object);
      return dictionary->hasOnlyTextKeys() ? open(object, nullptr, dictionary) : id(NSNull::null());
    }
    if (auto* data = objectAs<NSData>(object)) return textOfData(*data);
    if (auto* date = objectAs<NSDate>(object)) return textOfDate(*date, pattern_);
    if (objectAs<NSNumber>(object) != nullptr || objectAs<NSString>(object) != nullptr) return id(object);
    if (auto* array = objectAs<NSArray>(object)) return open(object, array, nullptr);
    if (auto* dictionary = objectAs<NSDictionary>(object)) {
      if (!dictionary->hasOnlyTextKeys()) return NSNull::null();
      return open(object, nullptr, dictionary);
    }
    return NSNull::null();
  }

  id open(NSObject* source, NSArray* array, NSDictionary* dictionary) {
    if (frames_.size() == kMaximumDepth) return NSNull::null();
    if (const auto done = converted_.find({source, frames_.size()}); done != converted_.end()) {
      const Conversions& conversions = done->second;
      const Converted& converted = conversions.converted;
      if (conversions.kept && stillHolds(converted.cuts)) {
        addCuts(frames_.back(), converted.cuts);
        return converted.result;
      }
      if (conversions.made == kMostConversions) {
        std::vector<Cut> holding;
        std::copy_if(converted.cuts.begin(), converted.cuts.end(), std::back_inserter(holding),
                     [this](const Cut& cut) { return holds(cut); });
        addCuts(frames_.back(), holding);
        return converted.result;
      }
    }
    for (std::size_t depth = 0; depth < frames_.size(); ++depth) {
      if (frames_[depth].source == source) {
        addCuts(frames_.back(), {{depth, source}});
        return NSNull::null();
      }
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

  id close() {
    Frame& frame = frames_.back();
    const std::size_t depth = frames_.size() - 1;
    id container = frame.array != nullptr ? id(platform::make<NSArray>(std::move(frame.elements)))
                                          : id(platform::make<NSDictionary>(std::move(frame.entries)));
    std::erase_if(frame.cuts, [depth](const Cut& cut) { return cut.depth == depth; });
    const auto [place, first] =
        converted_.try_emplace({frame.source, depth}, Conversions{{container, frame.cuts}, frame.keepable, 1});
    if (!first) {
      Conversions& conversions = place->second;
      if (!conversions.kept && frame.keepable) conversions = {{container, frame.cuts}, true, conversions.made};
      ++conversions.made;
    }
    std::vector<Cut> cuts = std::move(frame.cuts);
    const bool keepable = frame.keepable;
    frames_.pop_back();
    if (!frames_.empty()) {
      addCuts(frames_.back(), cuts);
      frames_.back().keepable = frames_.back().keepable && keepable;
    }
    return container;
  }

  [[nodiscard]] bool holds(const Cut& cut) const noexcept {
    return cut.depth < frames_.size() && frames_[cut.depth].source == cut.source;
  }
  [[nodiscard]] bool stillHolds(const std::vector<Cut>& cuts) const noexcept {
    return std::all_of(cuts.begin(), cuts.end(), [this](const Cut& cut) { return holds(cut); });
  }

  static void addCuts(Frame& frame, const std::vector<Cut>& cuts) {
    for (const Cut& cut : cuts) {
      if (std::find(frame.cuts.begin(), frame.cuts.end(), cut) != frame.cuts.end()) continue;
      if (frame.cuts.size() == kMostCutsKept) {
        frame.keepable = false;
        return;
      }
      frame.cuts.push_back(cut);
    }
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
  std::unordered_map<std::pair<NSObject*, std::size_t>, Conversions, PlaceHash> converted_;
  id result_;
};

}  // namespace

platform::id JSONObjectOrNull(const platform::id& object, std::string_view dataFormat) try {
  return Converter(dataFormat).convert(object.get());
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace Vestiquarion_macOS
