#include "foundation/collections/collection_description.hpp"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/set.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr std::size_t kDeepestLevel = 64;

bool isPlainWord(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '.' || c == '$' || c == '/' || c == ':';
    if (!plain) return false;
  }
  return true;
}

// Thrown inside the printer when the text would pass its limit; caught where the printing began.
struct TooLong {};

// The collections being printed on this thread, outermost first. A collection's description may
// call another one's through a leaf (an attributed string prints its attribute dictionaries), so
// the printers of one thread share the path: a collection met again is a cycle whichever printer
// meets it, and the path's length bounds the depth of all of them together.
thread_local std::vector<const NSObject*>* sharedPath = nullptr;

// The thread's path, made by the outermost description and gone with it.
class PathHold {
 public:
  PathHold() {
    if (sharedPath == nullptr) {
      sharedPath = &ownPath_;
      ownsPath_ = true;
    }
  }
  ~PathHold() {
    if (ownsPath_) sharedPath = nullptr;
  }
  PathHold(const PathHold&) = delete;
  PathHold& operator=(const PathHold&) = delete;

 private:
  std::vector<const NSObject*> ownPath_;
  bool ownsPath_ = false;
};

// The collection's place on the path while it is printed or counted, taken off however that ends.
class OnPath {
 public:
  explicit OnPath(const NSObject* collection) : path_(*sharedPath) { path_.push_back(collection); }
  ~OnPath() { path_.pop_back(); }
  OnPath(const OnPath&) = delete;
  OnPath& operator=(const OnPath&) = delete;

 private:
  std::vector<const NSObject*>& path_;
};

// Whether the collection prints as "...": it is already being printed, or the path is too deep.
bool isCut(const NSObject* collection) {
  const std::vector<const NSObject*>& path = *sharedPath;
  return path.size() > kDeepestLevel || std::find(path.begin(), path.end(), collection) != path.end();
}

std::size_t quotedLength(std::string_view text) noexcept {
  const auto escaped =
      std::count_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\\' || c == '\n' || c == '\t'; });
  return text.size() + static_cast<std::size_t>(escaped) + 2;
}

// Counts the characters the printer would write, without writing them, and stops (throwing
// TooLong) as soon as the count passes the limit, so that a description too long is refused
// before any of it is made.
//
// Counts are kept and reused, so that shared sub-trees cost their distinct collections rather than
// their paths. A collection's text depends, but for its indentation, on its depth and on which of
// the collections it meets are on the path above it (those print "..."). One whose text met no cut
// meets no collection above it wherever it stands (one it met above it would have led back to
// itself, a cut), so its count holds anywhere the depth allows. For the others the count keeps the
// collections they met and which of them were above: it holds at the same depth below any path that
// holds the same ones of them. That covers cycles back to the top of a shared tree, whose levels
// are met below many different paths.
class Counter {
 public:
  explicit Counter(std::size_t limit) : limit_(limit) {}

  // The characters the object prints as.
  std::size_t count(const NSObject* object) {
    measure(object, 0);
    return total_;
  }

 private:
  // A text printed at level L takes base + 4 * L * indents characters; height counts the levels of
  // collections in it (a collection alone is one).
  struct Measure {
    std::size_t base = 0;
    std::size_t indents = 0;
    std::size_t height = 0;
    bool cutFree = true;
  };

  // The count of a collection whose text met cuts, and where it holds.
  struct Kept {
    Measure measure;
    std::size_t depth;
    std::vector<const NSObject*> met;    // the collections its text met, sorted
    std::vector<const NSObject*> above;  // those of them that were on the path above it, sorted
  };

  // What the counts kept may hold, in collections met, and how many a collection may have; past
  // either, the count goes on path by path (within the limit) and keeps no more.
  static constexpr std::size_t kMostKeptMet = std::size_t{1} << 20;
  static constexpr std::size_t kMostKeptPerCollection = 8;

  Measure measure(const NSObject* object, int level) {
    if (object == nullptr) return leaf(6);
    const auto* array = dynamic_cast<const NSArray*>(object);
    const auto* dictionary = array ? nullptr : dynamic_cast<const NSDictionary*>(object);
    const auto* set = array || dictionary ? nullptr : dynamic_cast<const NSSet*>(object);
    if (array == nullptr && dictionary == nullptr && set == nullptr) {
      if (const auto* text = dynamic_cast<const NSString*>(object)) {
        return leaf(isPlainWord(text->view()) ? text->view().size() : quotedLength(text->view()));
      }
      return leaf(object->description().size());
    }
    if (isCut(object)) {
      noteMet(object);
      Measure cut = leaf(3);
      cut.cutFree = false;
      return cut;
    }
    const std::size_t depth = sharedPath->size();
    if (const auto known = counted_.find(object);
        known != counted_.end() && depth + known->second.height - 1 <= kDeepestLevel) {
      return reuse(known->second, level);
    }
    if (const Kept* known = keptFor(object, depth)) {
      noteMet(object);
      if (noting_) met_.insert(met_.end(), known->met.begin(), known->met.end());
      return reuse(known->measure, level);
    }
    const std::size_t metBefore = met_.size();
    noteMet(object);
    Measure measured;
    {
      const OnPath onPath(object);
      if (array != nullptr) {
        measured = list(array->objects(), level, 1, 1);
      } else if (set != nullptr) {
        measured = list(set->allObjects(), level, 2, 2);
      } else {
        // "{\n", and for each entry its indentation, " = " and ";\n"; then the closing indentation and "}".
        add(measured, level, 2, 0);
        for (const auto& [key, value] : dictionary->entries()) {
          add(measured, level, 4, 1);
          nest(measured, measure(key.get(), level + 1));
          add(measured, level, 3, 0);
          nest(measured, measure(value.get(), level + 1));
          add(measured, level, 2, 0);
        }
        add(measured, level, 1, 1);
      }
    }
    ++measured.height;
    if (measured.cutFree) {
      counted_.emplace(object, measured);
      // Nothing it met matters to the collections around it.
      if (noting_) met_.resize(metBefore);
    } else {
      keep(object, measured, depth, metBefore);
    }
    return measured;
  }

  // A kept count of the collection at this depth that holds below the current path.
  const Kept* keptFor(const NSObject* object, std::size_t depth) const {
    const auto known = kept_.find(object);
    if (known == kept_.end()) return nullptr;
    for (const Kept& kept : known->second) {
      if (kept.depth == depth && holdsHere(kept)) return &kept;
    }
    return nullptr;
  }

  // Whether the collections of the path that the kept text met are the ones that were above it.
  static bool holdsHere(const Kept& kept) {
    std::size_t above = 0;
    for (const NSObject* onPath : *sharedPath) {
      if (!std::binary_search(kept.met.begin(), kept.met.end(), onPath)) continue;
      if (!std::binary_search(kept.above.begin(), kept.above.end(), onPath)) return false;
      ++above;
    }
    return above == kept.above.size();
  }

  // Keeps the count of a collection whose text met cuts, with what it met since `metBefore`; the
  // collections around it met the same, once each.
  void keep(const NSObject* object, const Measure& measured, std::size_t depth, std::size_t metBefore) {
    if (!noting_) return;
    std::sort(met_.begin() + static_cast<std::ptrdiff_t>(metBefore), met_.end());
    met_.erase(std::unique(met_.begin() + static_cast<std::ptrdiff_t>(metBefore), met_.end()), met_.end());
    const std::size_t metCount = met_.size() - metBefore;
    auto& keptOfObject = kept_[object];
    if (keptMet_ + metCount > kMostKeptMet || keptOfObject.size() == kMostKeptPerCollection) {
      // Beyond what is kept: stop noting, which only the counts to keep need.
      noting_ = false;
      met_.clear();
      return;
    }
    Kept kept{measured, depth, {met_.begin() + static_cast<std::ptrdiff_t>(metBefore), met_.end()}, {}};
    for (const NSObject* onPath : *sharedPath) {
      if (std::binary_search(kept.met.begin(), kept.met.end(), onPath)) kept.above.push_back(onPath);
    }
    std::sort(kept.above.begin(), kept.above.end());
    kept.above.erase(std::unique(kept.above.begin(), kept.above.end()), kept.above.end());
    keptMet_ += metCount;
    keptOfObject.push_back(std::move(kept));
  }

  void noteMet(const NSObject* collection) {
    if (noting_) met_.push_back(collection);
  }

  const Measure& reuse(const Measure& known, int level) {
    take(known.base + 4 * static_cast<std::size_t>(level) * known.indents);
    return known;
  }

  template <class Objects>
  Measure list(const Objects& objects, int level, std::size_t open, std::size_t close) {
    Measure measured;
    add(measured, level, open + 1, 0);
    bool first = true;
    for (const id& object : objects) {
      if (!first) add(measured, level, 2, 0);
      first = false;
      add(measured, level, 4, 1);
      nest(measured, measure(object.get(), level + 1));
    }
    if (!first) add(measured, level, 1, 0);
    add(measured, level, close, 1);
    return measured;
  }

  Measure leaf(std::size_t length) {
    take(length);
    return {length, 0, 0, true};
  }

  // Characters of the collection's own: `base` of them, and `indents` indentations of its level.
  void add(Measure& measured, int level, std::size_t base, std::size_t indents) {
    take(base + 4 * static_cast<std::size_t>(level) * indents);
    measured.base += base;
    measured.indents += indents;
  }

  // An item one level deeper, already taken.
  static void nest(Measure& measured, const Measure& item) {
    measured.base += item.base + 4 * item.indents;
    measured.indents += item.indents;
    measured.height = std::max(measured.height, item.height);
    measured.cutFree = measured.cutFree && item.cutFree;
  }

  void take(std::size_t characters) {
    if (characters > limit_ - total_) throw TooLong{};
    total_ += characters;
  }

  std::size_t limit_;
  std::size_t total_ = 0;
  // Counts of collections that met no cut, wherever they stand.
  std::unordered_map<const NSObject*, Measure> counted_;
  // Counts of the others, with where they hold.
  std::unordered_map<const NSObject*, std::vector<Kept>> kept_;
  std::size_t keptMet_ = 0;
  // The collections met by the texts being counted, each text's after those of the texts around it.
  std::vector<const NSObject*> met_;
  bool noting_ = true;
};

class Printer {
 public:
  // `length`: what the text will take (counted), reserved at once.
  Printer(std::size_t limit, std::size_t length) : limit_(limit) { out_.reserve(length); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void print(const NSObject* object, int level) {
    if (object == nullptr) {
      append("(null)");
      return;
    }
    const auto* array = dynamic_cast<const NSArray*>(object);
    const auto* dictionary = array ? nullptr : dynamic_cast<const NSDictionary*>(object);
    const auto* set = array || dictionary ? nullptr : dynamic_cast<const NSSet*>(object);
    if (array == nullptr && dictionary == nullptr && set == nullptr) {
      printLeaf(object);
      return;
    }
    if (isCut(object)) {
      append("...");
      return;
    }
    const OnPath onPath(object);
    if (array != nullptr) {
      printList(array->objects(), level, "(", ")");
    } else if (set != nullptr) {
      printList(set->allObjects(), level, "{(", ")}");
    } else {
      append("{\n");
      for (const auto& [key, value] : dictionary->entries()) {
        indent(level + 1);
        print(key.get(), level + 1);
        append(" = ");
        print(value.get(), level + 1);
        append(";\n");
      }
      indent(level);
      append("}");
    }
  }

  [[nodiscard]] std::string take() noexcept { return std::move(out_); }

 private:
  void printLeaf(const NSObject* object) {
    if (const auto* text = dynamic_cast<const NSString*>(object)) {
      if (isPlainWord(text->view())) {
        append(text->view());
      } else {
        appendQuoted(text->view());
      }
    } else {
      append(object->description());
    }
  }

  template <class Objects>
  void printList(const Objects& objects, int level, std::string_view open, std::string_view close) {
    append(open);
    append("\n");
    bool first = true;
    for (const id& object : objects) {
      if (!first) append(",\n");
      first = false;
      indent(level + 1);
      print(object.get(), level + 1);
    }
    if (!first) append("\n");
    indent(level);
    append(close);
  }

  void appendQuoted(std::string_view text) {
    room(quotedLength(text));
    out_ += '"';
    for (char c : text) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\t': out_ += "\\t"; break;
        default: out_ += c;
      }
    }
    out_ += '"';
  }

  void indent(int level) {
    const auto blanks = static_cast<std::size_t>(level) * 4;
    room(blanks);
    out_.append(blanks, ' ');
  }

  void append(std::string_view text) {
    room(text.size());
    out_ += text;
  }

  // Refuses to grow the text beyond the limit.
  void room(std::size_t size) const {
    if (size > limit_ - out_.size()) throw TooLong{};
  }

  std::size_t limit_;
  std::string out_;
};

}  // namespace

std::optional<std::size_t> collectionDescriptionLength(const NSObject* collection, std::size_t longest) {
  const PathHold pathHold;
  try {
    return Counter(longest).count(collection);
  } catch (const TooLong&) {
    return std::nullopt;
  }
}

std::string collectionDescription(const NSObject* collection, std::size_t longest) {
  try {
    const PathHold pathHold;
    if (const auto length = collectionDescriptionLength(collection, longest)) {
      Printer printer(longest, *length);
      printer.print(collection, 0);
      return printer.take();
    }
  } catch (const TooLong&) {
  } catch (const std::bad_alloc&) {
  }
  return collection->NSObject::description();
}

}  // namespace Vestiquarion_macOS::platform::internal
