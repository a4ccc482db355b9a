#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/json/canonical_key.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS {

class MaybeJSON;

// An immutable value that holds one object, read from JSON text or handed over, and gives typed,
// optional access to it. Every accessor answers only for its own kind and converts nothing: a number
// is never read as text, the text "true" never as a boolean. The kinds:
//   text        NSString
//   number      NSNumber, booleans included (they stay booleans when written out)
//   array       NSArray
//   dictionary  NSDictionary whose keys are all NSString
//   other       anything else: NSNull, dates, data, dictionaries with a key that is not text, a nil
//               object, any other object
// Values of your own become platform objects with platform::box first. Copies share the object,
// which must not change while a JSON holds it; any JSON may be used from many threads at once.
//
// Example:
//   auto json = JSON::fromData(NSData::dataWithBytes(R"({"a":[1,"x"]})", 13));
//   assert((*json)["a"]->array()->size() == 2 && *(*(*json)["a"])[1]->string() == "x");
class VESTIQUARION_EXPORT JSON {
 public:
  // The elements of an array, each wrapped.
  using Array = std::vector<JSON>;
  // Keys compared as canonically equivalent text (see canonical_key.hpp).
  using Dictionary = std::unordered_map<std::string, JSON, CanonicalKeyHash, CanonicalKeyEqual>;

  // Wraps the object as it is, of any kind, nil included: no test, no conversion. Copying a JSON
  // copies it; to wrap a JSON as a value of kind other, box it: JSON(platform::box(json)).
  explicit JSON(platform::id object) noexcept;

  // The object held, as it was handed over (nil included).
  [[nodiscard]] const platform::id& object() const noexcept { return object_; }

  // Copies share the object held.
  JSON(const JSON& other) noexcept = default;
  JSON(JSON&& other) noexcept = default;
  JSON& operator=(const JSON& other) noexcept = default;
  JSON& operator=(JSON&& other) noexcept = default;
  ~JSON() = default;

  // The tree of the JSON text in the data (see NSJSONSerialization::JSONObjectWithData for what is
  // read), or absent when the reader refuses it: empty or malformed text, text that is not UTF-8, and
  // with options lacking 4 (NSJSONReadingFragmentsAllowed) a top level that is neither an array nor
  // an object. The options pass to the reader unchanged; bits 1 and 2 make no visible difference.
  // Example: assert(!JSON::fromData(NSData::dataWithBytes("[1,]", 4)));
  [[nodiscard]] static MaybeJSON fromData(
      const platform::Ref<platform::NSData>& data,
      platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);
  // Absent: no data (so that fromData(nullptr) still reads as before text could be given).
  [[nodiscard]] static MaybeJSON fromData(std::nullptr_t,
                                          platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);
  // The same for UTF-8 text held by the caller.
  // Example: assert(JSON::fromData(std::string_view(R"({"a":1})"))->dictionary()->size() == 1);
  [[nodiscard]] static MaybeJSON fromData(
      std::string_view text, platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);

  // The text, when the object is text.
  // Example: assert(JSON(platform::box("a")).string() == "a" && !JSON(platform::box(1)).string());
  [[nodiscard]] std::optional<std::string> string() const;

  // The number, when the object is a number; nil otherwise. A boolean gives its boolean number.
  // Example: assert(JSON(platform::box(true)).number()->isBoolean());
  [[nodiscard]] platform::Ref<platform::NSNumber> number() const;

  // The number's boolean reading (boolValue: 0 is false, every other value true; true and false as
  // they are), when the object is a number.
  // Example: assert(JSON(platform::box(0)).boolean() == false && !JSON(platform::box("true")).boolean());
  [[nodiscard]] std::optional<bool> boolean() const;

  // The elements, each wrapped as it is (NSNull included), when the object is an array; an empty
  // array gives an empty vector.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).array()->size() == 2);
  [[nodiscard]] std::optional<Array> array() const;

  // The entries, each value wrapped as it is, when the object is a dictionary whose keys are all
  // text. Of canonically equivalent keys, the first one's text stays, with the last one's value.
  // Example: assert(!JSON(platform::box(std::map<int, int>{{1, 1}})).dictionary());
  [[nodiscard]] std::optional<Dictionary> dictionary() const;

  // The element at the index, when the object is an array and 0 <= index < its count; in constant
  // time, without making the array. Lookups chain: each answers absent on an absent value.
  // Example: assert(JSON(platform::box(std::vector{1, 2}))[1] && !JSON(platform::box(std::vector{1, 2}))[2]);
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) const;

  // The value under the key, when the object is a dictionary with text keys that has an entry under
  // a canonically equivalent key; the same value that dictionary() holds under it. A key whose value
  // is null gives a JSON holding NSNull; a missing key gives absent. Constant time on average and no
  // allocation when the dictionary's keys are all ASCII (the dictionary works that out once, for all
  // the values that hold it); a key that is not ASCII is normalised first. In a dictionary with keys
  // that are not ASCII, the first lookup also normalises those keys, once for the dictionary.
  // Example: const JSON json(platform::box(std::map<std::string, std::vector<int>>{{"a", {1, 2}}}));
  //   assert(json["a"][1]->number() && !json["b"][1]);  // absent at any missing step
  [[nodiscard]] MaybeJSON operator[](std::string_view key) const;

  // The object as UTF-8 JSON text, pretty-printed (two-space indentation, a line per element or
  // entry) or compact; nil when it cannot be written: a top level that is not an array or a
  // dictionary, or anything inside that JSON cannot hold (dates, data, non-text keys, non-finite
  // numbers, nesting beyond 512 levels). Nothing is written partially.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).jsonData()->length() == 5);  // [1,2]
  [[nodiscard]] platform::Ref<platform::NSData> jsonData(bool prettyPrinted = false) const;

  // The pretty-printed JSON text, or absent when jsonData(true) is nil.
  // Example: assert(JSON(platform::box(std::vector{1})).prettyPrinted() == "[\n  1\n]");
  [[nodiscard]] std::optional<std::string> prettyPrinted() const;

  // The compact JSON text, or absent when jsonData(false) is nil.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).compact() == "[1,2]");
  [[nodiscard]] std::optional<std::string> compact() const;


 private:
  platform::id object_;
};

// The result of a lookup: a std::optional<JSON> (has_value, *, ->, value_or, comparison with
// std::nullopt) that goes on answering the JSON accessors, each absent when the value is, so that
// lookups chain without a test at each step and without copying the document.
// Example: const MaybeJSON document = JSON::fromData(std::string_view(R"({"user":{"name":"ada"}})"));
//   assert(*document["user"]["name"].string() == "ada" && !document["user"]["age"]["years"].number());
class VESTIQUARION_EXPORT MaybeJSON : public std::optional<JSON> {
 public:
  using std::optional<JSON>::optional;
  // An absent or present JSON, as std::optional<JSON> gives it.
  MaybeJSON(std::optional<JSON> value) noexcept : std::optional<JSON>(std::move(value)) {}

  // The JSON accessors of the value held, each absent (nil, false for none) when there is none.
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) const { return has_value() ? (**this)[index] : MaybeJSON(); }
  [[nodiscard]] MaybeJSON operator[](std::string_view key) const { return has_value() ? (**this)[key] : MaybeJSON(); }
  [[nodiscard]] std::optional<std::string> string() const { return has_value() ? (**this).string() : std::nullopt; }
  [[nodiscard]] platform::Ref<platform::NSNumber> number() const { return has_value() ? (**this).number() : nullptr; }
  [[nodiscard]] std::optional<bool> boolean() const { return has_value() ? (**this).boolean() : std::nullopt; }
  [[nodiscard]] std::optional<JSON::Array> array() const { return has_value() ? (**this).array() : std::nullopt; }
  [[nodiscard]] std::optional<JSON::Dictionary> dictionary() const {
    return has_value() ? (**this).dictionary() : std::nullopt;
  }
  [[nodiscard]] platform::Ref<platform::NSData> jsonData(bool prettyPrinted = false) const {
    return has_value() ? (**this).jsonData(prettyPrinted) : nullptr;
  }
  [[nodiscard]] std::optional<std::string> prettyPrinted() const {
    return has_value() ? (**this).prettyPrinted() : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> compact() const { return has_value() ? (**this).compact() : std::nullopt; }
};

// Writes the value's compact JSON text, a top level of any kind included ("1", "\"a\""), or the
// object's description where JSON cannot hold it: compactJSONText (json_text.hpp) gives the same text.
VESTIQUARION_EXPORT std::ostream& operator<<(std::ostream& out, const JSON& json);

}  // namespace Vestiquarion_macOS
