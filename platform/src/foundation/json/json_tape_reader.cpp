#include "foundation/json/json_tape_reader.hpp"

#include <cassert>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/json/json_leaf_cache.hpp"
#include "foundation/json/json_tree_options.hpp"
#include "foundation/objects/object_chunks.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

namespace dom = simdjson::dom;

constexpr std::size_t kMaximumDepth = NSJSONSerialization::kMaximumNestingDepth;

bool isContainer(dom::element_type type) noexcept {
  return type == dom::element_type::ARRAY || type == dom::element_type::OBJECT;
}

}  // namespace

struct TapeScratch::Frame {
  bool isObject = false;
  dom::array::iterator element;
  dom::array::iterator elementsEnd;
  dom::object::iterator field;
  dom::object::iterator fieldsEnd;
  std::size_t added = 0;
  // The container being filled in place, if it was placed.
  Ref<NSArray> placedArray;
  Ref<NSDictionary> placedDictionary;
  // Otherwise its items gather here.
  std::vector<id> items;
  std::vector<NSDictionary::Entry> entries;
  // The entry whose object comes next.
  NSDictionary::Entry* lastEntry = nullptr;
  // The shared strings of the keys of the previous object at this depth, by position.
  std::vector<ReferenceBatch<NSString>*> keyHints;

  // Empties the frame, keeping the capacity of its vectors.
  void clear() noexcept {
    placedArray = nullptr;
    placedDictionary = nullptr;
    items.clear();
    entries.clear();
    lastEntry = nullptr;
    keyHints.clear();
  }
};

TapeScratch::TapeScratch() = default;
TapeScratch::~TapeScratch() = default;

std::size_t TapeScratch::bytes() const noexcept {
  std::size_t bytes = frames_.capacity() * sizeof(Frame) + leaves_.bytes();
  for (const Frame& frame : frames_) {
    bytes += frame.items.capacity() * sizeof(id) + frame.entries.capacity() * sizeof(NSDictionary::Entry) +
             frame.keyHints.capacity() * sizeof(ReferenceBatch<NSString>*);
  }
  return bytes;
}

void TapeScratch::free() noexcept {
  decltype(frames_)().swap(frames_);
  leaves_.free();
}

// Builds the tree without recursion. Each open container has a frame; a container small enough to
// be placed is placed when it opens, with room for as many items as the tape records, and its items
// go straight into that room. Larger ones collect their items in the frame's vectors, which are
// handed over when they close.
class TapeTreeBuilder {
 public:
  TapeTreeBuilder(std::size_t textSize, NSJSONReadingOptions options, TapeScratch& scratch)
      : options_(options), frames_(scratch.frames_), leaves_(textSize, chunks_, scratch.leaves_) {}
  TapeTreeBuilder(const TapeTreeBuilder&) = delete;
  TapeTreeBuilder& operator=(const TapeTreeBuilder&) = delete;
  // The frames' hints point into the leaf cache, which the next document sizes anew.
  ~TapeTreeBuilder() {
    for (Frame& frame : frames_) frame.clear();
  }

  [[nodiscard]] id build(dom::element root) {
    if (!isContainer(root.type())) return options_.allowTopLevel(false) ? leaf(root) : nullptr;
    open(root);
    while (true) {
      Frame& frame = frames_[depth_ - 1];
      dom::element value;
      if (frame.isObject) {
        if (frame.field == frame.fieldsEnd) {
          if (!closeInto()) return std::move(root_);
          continue;
        }
        const std::size_t position = frame.added++;
        if (position == frame.keyHints.size()) frame.keyHints.push_back(nullptr);
        addKey(frame, leaves_.key(noted(frame.field.key()), frame.keyHints[position]));
        value = frame.field.value();
        ++frame.field;
        if (!isContainer(value.type())) {
          frame.lastEntry->second = leaf(value);
          continue;
        }
      } else {
        if (frame.element == frame.elementsEnd) {
          if (!closeInto()) return std::move(root_);
          continue;
        }
        value = *frame.element;
        ++frame.element;
        if (!isContainer(value.type())) {
          addItem(frame, leaf(value));
          continue;
        }
      }
      if (depth_ == kMaximumDepth) return nullptr;
      open(value);
    }
  }

  [[nodiscard]] const char* stringsEnd() const noexcept { return stringsEnd_; }

 private:
  using Frame = TapeScratch::Frame;

  // The tape counts up to this many items exactly; a larger count may be more.
  static constexpr std::size_t kLargestExactCount = 0xFFFFFF;

  void open(dom::element container) {
    if (frames_.size() == depth_) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.isObject = container.type() == dom::element_type::OBJECT;
    frame.added = 0;
    if (frame.isObject) {
      const dom::object object = container.get_object().value_unsafe();
      frame.field = object.begin();
      frame.fieldsEnd = object.end();
      const std::size_t size = object.size();
      if (!options_.mutableContainers && size < kLargestExactCount) {
        frame.placedDictionary = chunks_.openDictionary(size);
      }
      if (!frame.placedDictionary) frame.entries.reserve(size);
    } else {
      const dom::array array = container.get_array().value_unsafe();
      frame.element = array.begin();
      frame.elementsEnd = array.end();
      const std::size_t size = array.size();
      if (size < kLargestExactCount) frame.placedArray = chunks_.openArray(size);
      if (!frame.placedArray) frame.items.reserve(size);
    }
  }

  static void addKey(Frame& frame, Ref<NSString> key) {
    if (frame.placedDictionary) {
      frame.lastEntry = &ObjectChunks::append(*frame.placedDictionary, std::move(key));
    } else {
      frame.lastEntry = &frame.entries.emplace_back(std::move(key), nullptr);
    }
  }

  static void addItem(Frame& frame, id item) {
    if (frame.placedArray) {
      ObjectChunks::append(*frame.placedArray, std::move(item));
    } else {
      frame.items.push_back(std::move(item));
    }
  }

  // Finishes the container of the innermost frame and puts it in its place in the enclosing one;
  // false when it was the root, which then waits in root_.
  bool closeInto() {
    assert(depth_ > 0);
    Frame& frame = frames_[--depth_];
    // Each frame's vectors keep their capacity for the next container at that depth, unless a
    // container too large to place takes them over.
    id container;
    if (frame.placedArray) {
      container = std::move(frame.placedArray);
    } else if (frame.placedDictionary) {
      ObjectChunks::finish(*frame.placedDictionary, haveDistinctKeys(frame.placedDictionary->entries(), frame)
                                                        ? ObjectChunks::PlacedKeys::distinct
                                                        : ObjectChunks::PlacedKeys::mayRepeat);
      container = std::move(frame.placedDictionary);
    } else if (!frame.isObject) {
      container = TreeOptions::closedArray(std::move(frame.items));
    } else {
      container = options_.closedObject(std::move(frame.entries));
    }
    frame.items.clear();
    frame.entries.clear();
    if (depth_ == 0) {
      root_ = std::move(container);
      return false;
    }
    Frame& enclosing = frames_[depth_ - 1];
    if (enclosing.isObject) {
      // The key was added when the container opened, and its value waits for the container.
      assert(enclosing.lastEntry != nullptr && !enclosing.lastEntry->second);
      enclosing.lastEntry->second = std::move(container);
    } else {
      addItem(enclosing, std::move(container));
    }
    return true;
  }

  // Whether the keys of the frame's object are surely distinct, so that the dictionary need not look
  // for duplicates (and can leave its index for later); when not sure, the dictionary looks.
  // A few keys (the reader's own strings) are compared with each other as texts, repeated keys
  // mostly being one shared string, which the pointer tells at once; more are told apart by their
  // places in the leaf cache.
  bool haveDistinctKeys(std::span<const NSDictionary::Entry> entries, const Frame& frame) {
    auto keyAt = [&](std::size_t i) { return static_cast<const NSString*>(entries[i].first.get()); };
    if (entries.size() <= NSDictionary::kSearchedInOrder) {
      for (std::size_t i = 1; i < entries.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          if (keyAt(i) == keyAt(j) || keyAt(i)->view() == keyAt(j)->view()) return false;
        }
      }
      return true;
    }
    return leaves_.haveDistinctPlaces({frame.keyHints.data(), entries.size()});
  }

  [[gnu::always_inline]] id leaf(dom::element value) {
    switch (value.type()) {
      case dom::element_type::STRING:
        return leaves_.string(noted(value.get_string().value_unsafe()));
      case dom::element_type::INT64:
        return leaves_.integer(value.get_int64().value_unsafe());
      case dom::element_type::UINT64:
        return chunks_.make<NSNumber>(static_cast<unsigned long long>(value.get_uint64().value_unsafe()));
      case dom::element_type::DOUBLE:
        return chunks_.make<NSNumber>(value.get_double().value_unsafe());
      case dom::element_type::BOOL:
        return value.get_bool().value_unsafe() ? shared(true_, [] { return NSNumber::numberWithBool(true); })
                                               : shared(false_, [] { return NSNumber::numberWithBool(false); });
      default:
        return shared(null_, [] { return NSNull::null(); });
    }
  }

  std::string_view noted(std::string_view text) noexcept {
    stringsEnd_ = text.data() + text.size();
    return text;
  }

  template <class T, class Make>
  static Ref<T> shared(ReferenceBatch<T>& batch, const Make& make) {
    if (batch.get() == nullptr) batch = ReferenceBatch<T>(make());
    return batch.handOut();
  }

  TreeOptions options_;
  ObjectChunks chunks_;
  std::vector<Frame>& frames_;
  std::size_t depth_ = 0;
  id root_;
  LeafCache leaves_;
  ReferenceBatch<NSNumber> true_;
  ReferenceBatch<NSNumber> false_;
  ReferenceBatch<NSNull> null_;
  const char* stringsEnd_ = nullptr;
};

TapeTree treeFromTape(dom::element root, std::size_t textSize, NSJSONReadingOptions options, TapeScratch& scratch) {
  TapeTreeBuilder builder(textSize, options, scratch);
  id tree = builder.build(root);
  return {std::move(tree), builder.stringsEnd()};
}

}  // namespace Vestiquarion_macOS::platform::internal
