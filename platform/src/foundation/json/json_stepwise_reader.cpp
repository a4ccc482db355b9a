/*
 * Reads a JSON text token by token with simdjson's on-demand parser and builds its object tree, or
 * says what is wrong and at which byte. readStepwise indexes the text and passes the document to a
 * TreeBuilder, whose build() handles a lone scalar itself and otherwise opens the root container
 * and lets run() walk it. Finished values collect on items_, while frames_ remembers where each
 * open container's share begins, so that close() can fold that share into one object. The first
 * failure is stored in problem_ and travels up as false, then as a null root.
 */
#include "foundation/json/json_stepwise_reader.hpp"

#include <cassert>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/json/json_leaf_cache.hpp"
#include "foundation/json/json_number_text.hpp"
#include "foundation/json/json_tree_options.hpp"
#include "foundation/objects/object_chunks.hpp"
#include "foundation/json/simdjson_kernel.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

namespace od = simdjson::ondemand;

// The message in open() spells this limit out as 512, so the two must change together.
constexpr std::size_t kMaximumDepth = NSJSONSerialization::kMaximumNestingDepth;

bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A scalar's raw text runs up to the next token, blanks included.
std::string_view withoutTrailingBlanks(std::string_view token) noexcept {
  while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
  return token;
}

// Where data follows a top-level array or object, or nothing when the text has none: the first
// byte that is not blank after the bracket that closes the first one opened (strings skipped).
std::optional<std::size_t> dataAfterTopLevelContainer(std::string_view text) noexcept {
  // In "[1] x" the depth rises to 1 at offset 0 and falls to 0 at offset 2; the blank at 3 is
  // skipped and 4 is returned. Brackets are only counted, not matched by kind.
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // The escaped character is skipped so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth != 0 && --depth == 0) {
      // The test for a depth other than 0 keeps a stray closing bracket from wrapping the unsigned
      // count.
      std::size_t after = i + 1;
      while (after < text.size() && isBlank(text[after])) ++after;
      if (after == text.size()) return std::nullopt;
      return after;
    }
  }
  return std::nullopt;
}

std::string_view rawToken(od::value& value) noexcept { return value.raw_json_token(); }
std::string_view rawToken(od::document& document) noexcept {
  std::string_view token;
  // An error gives a view whose data() is null, which build() tests for.
  return document.raw_json_token().get(token) ? std::string_view() : token;
}

}  // namespace

namespace {

// Builds the tree of one document, without recursion: every open array and object has a frame,
// and the items of all open containers wait on one stack until their container closes.
class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, NSJSONReadingOptions options)
      : text_(text), options_(options), leaves_(text.size(), chunks_, slots_) {}

  // Serves one document per builder: the moved-from root stays in items_, so a second call would
  // not start from an empty stack.
  [[nodiscard]] id build(od::document& document) {
    // Set before anything can fail, because fail() asks the document where the parser stands.
    document_ = &document;
    od::json_type type;
    if (document.type().get(type)) {
      fail("Unexpected character");
      return nullptr;
    }
    const bool isContainer = type == od::json_type::array || type == od::json_type::object;
    if (!options_.allowTopLevel(isContainer)) {
      failAt("The top level is neither an array nor an object, and fragments are not allowed", 0);
      return nullptr;
    }
    if (isContainer) {
      if (!open(document, type) || !run()) return nullptr;
      // current_location() reports an error once the tokens are used up, so success here means
      // that something follows the closed root.
      if (!document.current_location().error()) {
        fail("Unexpected data after the JSON value");
        return nullptr;
      }
    } else {
      // A document that is one scalar is one token.
      const std::string_view token = rawToken(document);
      if (token.data() == nullptr) {
        fail("Malformed JSON text");
        return nullptr;
      }
      // The raw token reaches to the next token, so one that ends before the text does has another
      // behind it: in "1 2" the token is "1 " and the problem is placed at offset 2.
      if (token.data() + token.size() != text_.data() + text_.size()) {
        failAt("Unexpected data after the JSON value",
               static_cast<std::size_t>(token.data() + token.size() - text_.data()));
        return nullptr;
      }
      id root;
      if (type == od::json_type::null) {
        // simdjson's root is_null() refuses a null that whitespace follows.
        if (withoutTrailingBlanks(token) != "null") {
          fail("Invalid literal");
          return nullptr;
        }
        root = NSNull::null();
      } else if (type == od::json_type::boolean) {
        // simdjson's root get_bool() refuses a literal that more than two blanks follow.
        const std::string_view literal = withoutTrailingBlanks(token);
        if (literal != "true" && literal != "false") {
          fail("Invalid literal");
          return nullptr;
        }
        root = literal == "true" ? trueNumber() : falseNumber();
      } else if (!leaf(document, type, root)) {
        return nullptr;
      }
      items_.push_back(std::move(root));
    }
    // Every container closed into the one that holds it, so only the root is left.
    assert(frames_.empty() && items_.size() == 1);
    return std::move(items_.back());
  }

  [[nodiscard]] const ReadProblem& problem() const noexcept { return problem_; }

 private:
  // The place reached in one open container. Only the iterator pair that isObject selects is set;
  // firstItem is the index in items_ where the container's own items begin.
  struct Frame {
    bool isObject = false;
    bool started = false;
    std::size_t firstItem = 0;
    od::array_iterator element;
    od::array_iterator elementsEnd;
    od::object_iterator field;
    od::object_iterator fieldsEnd;
  };

  template <class Source>
  bool open(Source& source, od::json_type type) {
    if (frames_.size() == kMaximumDepth) return fail("Nesting deeper than 512 levels");
    Frame frame;
    // Taken before any child is pushed. The key of a container inside an object is already on the
    // stack at this point, so it stays with the parent's items.
    frame.firstItem = items_.size();
    frame.isObject = type == od::json_type::object;
    // Each step runs only if the one before gave SUCCESS, which is zero, so code holds the first
    // error.
    simdjson::error_code code = simdjson::SUCCESS;
    if (frame.isObject) {
      od::object object;
      if ((code = source.get_object().get(object)) || (code = object.begin().get(frame.field)) ||
          (code = object.end().get(frame.fieldsEnd))) {
        return fail(code, "Malformed object");
      }
    } else {
      od::array array;
      if ((code = source.get_array().get(array)) || (code = array.begin().get(frame.element)) ||
          (code = array.end().get(frame.elementsEnd))) {
        return fail(code, "Malformed array");
      }
    }
    frames_.push_back(frame);
    return true;
  }

  // Each round takes one step in the innermost container. A nested container puts its frame on top
  // and is walked first; its parent goes on from its own iterator once that frame is popped.
  bool run() {
    while (!frames_.empty()) {
      // This reference must not be used after item() or close(): the first may grow frames_ and
      // move the frames, the second pops this one.
      Frame& frame = frames_.back();
      if (frame.isObject) {
        // The iterator already stands on the first field after open(), and may move on only when
        // the previous value, with everything nested in it, has been read. Hence the step is put
        // off to the next visit.
        if (frame.started) ++frame.field;
        frame.started = true;
        // With simdjson's iterators this comparison asks whether the container has more to give,
        // not whether two positions differ.
        if (!(frame.field != frame.fieldsEnd)) {
          close();
          continue;
        }
        od::field field;
        std::string_view key;
        if (const auto code = (*frame.field).get(field)) {
          return fail(code, "Expected a key and a value, separated by commas");
        }
        if (field.unescaped_key().get(key)) return fail("Invalid key (a bad escape or a lone surrogate)");
        // The key goes on the stack before its value, the order in which close() pairs them.
        items_.push_back(leaves_.string(key));
        if (!item(field.value())) return false;
      } else {
        if (frame.started) ++frame.element;
        frame.started = true;
        if (!(frame.element != frame.elementsEnd)) {
          close();
          continue;
        }
        od::value element;
        if (const auto code = (*frame.element).get(element)) return fail(code, "Expected values separated by commas");
        if (!item(element)) return false;
      }
    }
    return true;
  }

  // Puts a scalar on items_ at once, but for a container only opens a frame; its object arrives on
  // items_ when close() runs.
  bool item(od::value& value) {
    od::json_type type;
    if (const auto code = value.type().get(type)) return fail(code, "Unexpected character");
    if (type == od::json_type::array || type == od::json_type::object) return open(value, type);
    id object;
    if (!leaf(value, type, object)) return false;
    items_.push_back(std::move(object));
    return true;
  }

  // Replaces the container's items with the container itself. For {"a":[1,2]} the stack is a, 1, 2
  // and the array's firstItem is 1, so closing it leaves a, [1,2]; the object, with firstItem 0,
  // then takes both as one entry.
  void close() {
    const Frame& frame = frames_.back();
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(frame.firstItem);
    id container;
    if (frame.isObject) {
      // Each key waits on the stack with its value after it.
      assert((items_.size() - frame.firstItem) % 2 == 0);
      std::vector<NSDictionary::Entry> entries;
      entries.reserve(static_cast<std::size_t>(items_.end() - first) / 2);
      // Entries keep the order of the text, and duplicate keys are passed on to closedObject as
      // they come.
      for (auto key = first; key != items_.end(); key += 2) entries.emplace_back(std::move(key[0]), std::move(key[1]));
      container = options_.closedObject(std::move(entries));
    } else {
      container = TreeOptions::closedArray(
          std::vector<id>(std::make_move_iterator(first), std::make_move_iterator(items_.end())));
    }
    // The emptied slots go first, so that the container lands at firstItem, where its parent
    // expects one item.
    items_.erase(first, items_.end());
    frames_.pop_back();
    items_.push_back(std::move(container));
  }

  template <class Source>
  bool leaf(Source& source, od::json_type type, id& object) {
    switch (type) {
      case od::json_type::string: {
        std::string_view text;
        if (source.get_string().get(text)) return fail("Invalid string (a bad escape or a lone surrogate)");
        object = leaves_.string(text);
        return true;
      }
      case od::json_type::number:
        return number(source, object);
      case od::json_type::boolean: {
        bool value = false;
        if (source.get_bool().get(value)) return fail("Invalid literal");
        object = value ? trueNumber() : falseNumber();
        return true;
      }
      case od::json_type::null: {
        bool isNull = false;
        // The type is judged by the first letter alone, so a misspelt literal such as "nul" gets
        // this far and is refused here.
        if (source.is_null().get(isNull) || !isNull) return fail("Invalid literal");
        object = NSNull::null();
        return true;
      }
      default:
        return fail("Unexpected character");
    }
  }

  // simdjson's integers are taken as they are. Every other number is read from its text here, as
  // the nearest double: simdjson refuses integers beyond 64 bits, and its get_number() gives 0 for
  // decimals of about 19 significant digits or more.
  template <class Source>
  bool number(Source& source, id& object) {
    od::number number;
    const simdjson::error_code code = source.get_number().get(number);
    if (code == simdjson::SUCCESS) {
      switch (number.get_number_type()) {
        case od::number_type::signed_integer:
          object = leaves_.integer(number.get_int64());
          return true;
        case od::number_type::unsigned_integer:
          // Reached by values above the signed range, such as 9223372036854775808.
          object = make<NSNumber>(static_cast<unsigned long long>(number.get_uint64()));
          return true;
        case od::number_type::floating_point_number:
          break;
      }
    }
    // The token stays where the value began, read or not.
    const std::string_view token = withoutTrailingBlanks(rawToken(source));
    // NUMBER_ERROR covers both bad grammar and integers too large for 64 bits, and isNumberText
    // tells them apart: 18446744073709551616 goes on to become a double, while "01" is refused.
    if (code != simdjson::SUCCESS && (code != simdjson::NUMBER_ERROR || !isNumberText(token))) {
      return fail("Invalid number", token.data());
    }
    const std::optional<double> value = nearestDouble(token);
    // Only a number too large has no value: 1e400 is refused here, while 1e-400 reads as zero.
    if (!value) return fail("Number beyond the range of a double", token.data());
    object = make<NSNumber>(*value);
    return true;
  }

  // Made at the first true and then shared by every true in the document.
  const Ref<NSNumber>& trueNumber() {
    if (!true_) true_ = NSNumber::numberWithBool(true);
    return true_;
  }
  const Ref<NSNumber>& falseNumber() {
    if (!false_) false_ = NSNumber::numberWithBool(false);
    return false_;
  }

  // Records the problem, at the given place or else where the parser stands; always false.
  bool fail(simdjson::error_code code, const char* what) {
    // simdjson gives this code when the text's last token does not close the root, which has two
    // causes. "[1] 2" has data after its root and is reported at offset 4; "[1" is unclosed and is
    // reported at its end, offset 2.
    if (code == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) {
      if (const std::optional<std::size_t> after = dataAfterTopLevelContainer(text_)) {
        return failAt("Unexpected data after the JSON value", *after);
      }
      return failAt("Unclosed array or object", text_.size());
    }
    return fail(what);
  }
  bool fail(const char* what, const char* at = nullptr) {
    const char* location = at;
    // Once the tokens are used up the document has no location to give, and the end of the text
    // stands in.
    if (location == nullptr && document_->current_location().get(location)) location = text_.data() + text_.size();
    return failAt(what, static_cast<std::size_t>(location - text_.data()));
  }
  bool failAt(const char* what, std::size_t offset) {
    problem_ = {what, offset};
    return false;
  }

  // Must view the same buffer the document was made from, since offsets are found by subtracting
  // its start from the parser's pointers.
  std::string_view text_;
  TreeOptions options_;
  od::document* document_ = nullptr;
  ObjectChunks chunks_;
  std::vector<Frame> frames_;
  std::vector<id> items_;
  // chunks_ and slots_ are handed to the constructor of leaves_, so both must stay declared before
  // it.
  LeafCache::Slots slots_;
  LeafCache leaves_;
  Ref<NSNumber> true_;
  Ref<NSNumber> false_;
  ReadProblem problem_;
};

}  // namespace

// SIMDJSON_PADDING bytes past the end of paddedText must be readable, as iterate() is told they
// are. The problem is written only when the result is null.
id readStepwise(std::string_view paddedText, NSJSONReadingOptions options, ReadProblem& problem) {
  od::parser parser;
  od::document document;
  if (!useKernel(parser)) {
    problem = locateIndexingProblem(simdjson::MEMALLOC, paddedText);
    return nullptr;
  }
  // Indexing covers the whole text before any value is read, so ill-formed UTF-8 or an unclosed
  // string ends here, and its place is found by a second scan.
  if (const auto code =
          parser.iterate(paddedText.data(), paddedText.size(), paddedText.size() + simdjson::SIMDJSON_PADDING)
              .get(document)) {
    problem = locateIndexingProblem(code, paddedText);
    return nullptr;
  }
  TreeBuilder builder(paddedText, options);
  id root = builder.build(document);
  if (!root) problem = builder.problem();
  return root;
}

}  // namespace Vestiquarion_macOS::platform::internal
