/*
 * Prints arrays, dictionaries and sets as nested, indented text. collectionDescription starts a
 * Printer, whose print method walks the collections recursively and hands everything else to
 * printLeaf. Each piece of text passes a length check before it is added, and exceeding the limit
 * unwinds the whole walk by exception. Printers nested on one thread share the path of open
 * collections, which stops cycles and bounds the depth.
 */
#include "foundation/collection_description.hpp"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/set.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr int kDeepestLevel = 64;

bool isPlainWord(std::string_view text) noexcept {
  // Empty text counts as not plain, so it prints as a visible pair of quotes instead of nothing.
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

class Printer {
 public:
  explicit Printer(std::size_t limit) : limit_(limit) {
    if (sharedPath == nullptr) {
      // Only the outermost printer lends its path, and only that one clears the pointer again; a
      // nested printer finds it set and leaves it alone.
      sharedPath = &ownPath_;
      ownsPath_ = true;
    }
  }
  ~Printer() {
    if (ownsPath_) sharedPath = nullptr;
  }
  // sharedPath may point into this object, so a copy would not own the path that its flag claims.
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
    std::vector<const NSObject*>& path = *sharedPath;
    // The test runs before the push, so the path holds at most 65 collections, levels 0 to 64 when
    // a single printer is at work; the next one down prints as "...". A collection that appears
    // twice side by side is printed twice, since the first has left the path by then.
    if (path.size() > kDeepestLevel || std::find(path.begin(), path.end(), object) != path.end()) {
      append("...");
      return;
    }
    path.push_back(object);
    // Taken off again however the printing ends.
    struct Leave {
      // Declared after the push, so a push that throws leaves nothing to pop. TooLong thrown
      // further down also passes through here, which keeps the path right for an outer printer
      // that goes on.
      std::vector<const NSObject*>& path;
      ~Leave() { path.pop_back(); }
    } leave{path};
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
      // This call may start another printer on the same thread, with a level and limit of its own
      // but the same path. Its result is checked against this printer's limit only once complete.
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
    // The separator goes before each item but the first, so the last line needs its own break. An
    // empty array at level 0 prints as "(", a line break and ")".
    if (!first) append("\n");
    indent(level);
    append(close);
  }

  void appendQuoted(std::string_view text) {
    const auto escaped = std::count_if(text.begin(), text.end(),
                                       [](char c) { return c == '"' || c == '\\' || c == '\n' || c == '\t'; });
    // Each escaped character takes one extra place and the quotes take two, so a"b needs 3 + 1 + 2
    // = 6. Checking the exact total here lets the loop append without further checks.
    room(text.size() + static_cast<std::size_t>(escaped) + 2);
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
    // out_ never grows past limit_, so the subtraction cannot wrap, whereas adding size to the
    // length could.
    if (size > limit_ - out_.size()) throw TooLong{};
  }

  std::size_t limit_;
  std::string out_;
  std::vector<const NSObject*> ownPath_;
  bool ownsPath_ = false;
};

}  // namespace

std::string collectionDescription(const NSObject* collection) {
  try {
    Printer printer(kLongestCollectionDescription);
    printer.print(collection, 0);
    return printer.take();
  } catch (const TooLong&) {
  } catch (const std::bad_alloc&) {
  }
  // Reached only after a failure, when unwinding has already destroyed the printer and its partial
  // text. The qualified call bypasses the virtual description, which could lead straight back
  // here.
  return collection->NSObject::description();
}

}  // namespace Vestiquarion_macOS::platform::internal
