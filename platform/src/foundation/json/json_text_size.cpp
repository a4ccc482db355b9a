#include "foundation/json/json_text_size.hpp"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr std::string_view kContainsItself = "A container that contains itself";
constexpr std::string_view kTooDeep = "Nesting deeper than 512 levels";

// Counts without recursion, as the writer writes: each open container has a frame with its next
// item and the bytes counted so far.
class Counter {
 public:
  explicit Counter(std::size_t bound) : cap_(std::min(bound, kLargestBound) + 1) {}

  LeastTextSize count(const NSObject* root) {
    std::size_t size = 0;
    if (step(root, size)) return {size, problem_};
    while (problem_.empty()) {
      Frame& frame = frames_.back();
      if (frame.next == frame.count) {
        size = frame.total;
        if (frame.remembered) sizes_[frame.container] = size;
        frames_.pop_back();
        if (frames_.empty()) return {size, {}};
        frames_.back().total = add(frames_.back().total, size);
        continue;
      }
      const NSObject* item;
      if (frame.elements != nullptr) {
        item = frame.elements[frame.next].get();
      } else {
        const auto& [key, object] = frame.entries[frame.next];
        // The key and its colon.
        frame.total = add(frame.total, add(leafSize(key.get()), 1));
        item = object.get();
      }
      ++frame.next;
      if (step(item, size)) frames_.back().total = add(frames_.back().total, size);
    }
    return {0, problem_};
  }

 private:
  // Keeps every sum of two counts within std::size_t.
  static constexpr std::size_t kLargestBound = std::size_t{1} << 62;
  static constexpr std::size_t kInProgress = ~std::size_t{0};

  struct Frame {
    const NSObject* container;
    const id* elements;
    const NSDictionary::Entry* entries;
    std::size_t next;
    std::size_t count;
    std::size_t total;
    bool remembered;
  };

  [[nodiscard]] std::size_t add(std::size_t a, std::size_t b) const noexcept { return std::min(a + b, cap_); }

  // The size of a leaf, or of a container already counted, in `size`; false after opening a frame
  // for a container, whose size its frame then counts.
  bool step(const NSObject* object, std::size_t& size) {
    size = 0;
    if (object == nullptr) return true;
    // The classes themselves by their type alone, as the writer tells them apart; subclasses take
    // the casts.
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(NSString)) {
      size = add(static_cast<const NSString*>(object)->view().size(), 2);
      return true;
    }
    if (&type == &typeid(NSNumber)) {
      size = 1;
      return true;
    }
    if (&type == &typeid(NSArray)) return open(*static_cast<const NSArray*>(object), size);
    if (&type == &typeid(NSDictionary)) return open(*static_cast<const NSDictionary*>(object), size);
    if (const auto* array = dynamic_cast<const NSArray*>(object)) return open(*array, size);
    if (const auto* dictionary = dynamic_cast<const NSDictionary*>(object)) return open(*dictionary, size);
    size = leafSize(object);
    return true;
  }

  [[nodiscard]] std::size_t leafSize(const NSObject* object) const {
    if (const auto* text = objectAs<const NSString>(object)) return add(text->view().size(), 2);
    if (objectAs<const NSNumber>(object) != nullptr) return 1;
    if (objectAs<const NSNull>(object) != nullptr) return 4;
    return 0;
  }

  bool open(const NSArray& array, std::size_t& size) {
    return open(&array, array.objects().data(), nullptr, array.count(), size);
  }
  bool open(const NSDictionary& dictionary, std::size_t& size) {
    return open(&dictionary, nullptr, dictionary.entries().data(), dictionary.count(), size);
  }

  bool open(const NSObject* container, const id* elements, const NSDictionary::Entry* entries, std::size_t count,
            std::size_t& size) {
    // Only a container that something else also holds can be reached again: the others need no
    // place in the table.
    const bool remembered = !container->isUniquelyReferenced();
    if (remembered) {
      const auto [place, added] = sizes_.try_emplace(container, kInProgress);
      if (!added) {
        if (place->second == kInProgress) {
          problem_ = kContainsItself;
        } else {
          size = place->second;
        }
        return true;
      }
    }
    if (frames_.size() == NSJSONSerialization::kMaximumNestingDepth) {
      problem_ = kTooDeep;
      return true;
    }
    // The brackets and the commas between the items.
    frames_.push_back({container, elements, entries, 0, count, add(2, count == 0 ? 0 : count - 1), remembered});
    return false;
  }

  std::size_t cap_;
  std::vector<Frame> frames_;
  std::unordered_map<const NSObject*, std::size_t> sizes_;
  std::string_view problem_;
};

}  // namespace

LeastTextSize leastJSONTextSize(const NSObject* root, std::size_t bound) { return Counter(bound).count(root); }

}  // namespace Vestiquarion_macOS::platform::internal
