#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/json/canonical_key.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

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
// Reading, accessors and lookups give absent (nil) when memory runs out, and throw nothing.
//
// A value found by a lookup keeps its object alive. Along a chain of lookups (json["a"]["b"]["c"]),
// each step after the first passes on the reference of the step before instead of taking one of its
// own, so the value found keeps alive what the chain's first step held: json["a"]'s object, or the
// whole document for JSON::fromData(text)["a"]["b"]. Through a container of a mutable class a step
// takes a reference of its own. A JSON moved from is nil.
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
  struct Entry;
  template <class Place, class Item>
  class Walk;
  // What elements() and entries() give: ranges that walk a container in place (see Walk).
  using Elements = Walk<platform::id, JSON>;
  using Entries = Walk<platform::NSDictionary::Entry, Entry>;
  struct ReadResult;

  // Wraps the object as it is, of any kind, nil included: no test, no conversion. Copying a JSON
  // copies it; to wrap a JSON as a value of kind other, box it: JSON(platform::box(json)).
  explicit JSON(platform::id object) noexcept : owner_(std::move(object)), object_(owner_.get()) {}

  // The object held, as it was handed over (nil included).
  [[nodiscard]] platform::id object() const noexcept { return platform::id(object_); }

  // Copies share the object held (and what keeps it alive).
  JSON(const JSON& other) noexcept
      : owner_(other.owner_ ? other.owner_ : platform::id(other.object_)), object_(other.object_) {}
  JSON(JSON&& other) noexcept
      : owner_(other.owner_ ? std::move(other.owner_) : platform::id(other.object_)),
        object_(std::exchange(other.object_, nullptr)) {}
  JSON& operator=(JSON other) noexcept {
    std::swap(owner_, other.owner_);
    std::swap(object_, other.object_);
    return *this;
  }
  ~JSON() = default;

  // The tree of the JSON text in the data (see NSJSONSerialization::JSONObjectWithData for what is
  // read), or absent when the reader refuses it: empty or malformed text, text that is not UTF-8, and
  // with options lacking 4 (NSJSONReadingFragmentsAllowed) a top level that is neither an array nor
  // an object. The options pass to the reader unchanged; bits 1 and 2 make no visible difference.
  // read() says why a text was refused.
  // Example: assert(!JSON::fromData(NSData::dataWithBytes("[1,]", 4)));
  [[nodiscard]] static MaybeJSON fromData(
      const platform::Ref<platform::NSData>& data,
      platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);
  // Absent: no data. Without it fromData(nullptr) would be ambiguous between the data and the text.
  [[nodiscard]] static MaybeJSON fromData(std::nullptr_t,
                                          platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);
  // The same for UTF-8 text held by the caller.
  // Example: assert(JSON::fromData(std::string_view(R"({"a":1})"))->dictionary()->size() == 1);
  [[nodiscard]] static MaybeJSON fromData(
      std::string_view text, platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);

  // What fromData gives, with the reader's error when it refuses the text: what is wrong and at
  // which byte (see ReadResult).
  // Example: assert(JSON::read(std::string_view("[1,]")).offset() == 3);
  [[nodiscard]] static ReadResult read(
      const platform::Ref<platform::NSData>& data,
      platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);
  [[nodiscard]] static ReadResult read(
      std::string_view text, platform::NSJSONReadingOptions options = platform::NSJSONReadingFragmentsAllowed);

  // The text, when the object is text.
  // Example: assert(JSON(platform::box("a")).string() == "a" && !JSON(platform::box(1)).string());
  [[nodiscard]] std::optional<std::string> string() const;

  // The number, when the object is a number; nil otherwise. A boolean gives its boolean number.
  // Example: assert(JSON(platform::box(true)).number()->isBoolean());
  [[nodiscard]] platform::Ref<platform::NSNumber> number() const;

  // The number as a 64-bit integer, when the object is a number with a whole value in the range of
  // std::int64_t: an integer, or a double such as 12.0 (-0.0 gives 0). Absent for 12.5, for numbers
  // beyond the range (an unsigned 2^63, 1e19), for NaN and the infinities, and for any other kind
  // (the text "12" included). A boolean is a number, as for number() and boolean(): true gives 1.
  // Example: assert(JSON(platform::box(12.0)).integer() == 12 && !JSON(platform::box(0.5)).integer());
  [[nodiscard]] std::optional<std::int64_t> integer() const noexcept {
    const auto* number = platform::objectAs<platform::NSNumber>(object_);
    if (number == nullptr) return std::nullopt;
    if (number->kind() == platform::NSNumber::Kind::signedInteger) return number->longLongValue();
    return integerOfOtherKind(*number);
  }

  // The number as a double, when the object is a number: a double as it is, an integer as the
  // nearest double (exact up to 2^53), a boolean as 1.0 or 0.0. Absent for any other kind.
  // Example: assert(JSON(platform::box(3)).doubleValue() == 3.0 && !JSON(platform::box("3")).doubleValue());
  [[nodiscard]] std::optional<double> doubleValue() const noexcept {
    const auto* number = platform::objectAs<platform::NSNumber>(object_);
    if (number == nullptr) return std::nullopt;
    return number->doubleValue();
  }

  // The number's boolean reading (boolValue: 0 is false, every other value true; true and false as
  // they are), when the object is a number.
  // Example: assert(JSON(platform::box(0)).boolean() == false && !JSON(platform::box("true")).boolean());
  [[nodiscard]] std::optional<bool> boolean() const;

  // The elements, each wrapped as it is (NSNull included), when the object is an array; an empty
  // array gives an empty vector. A copy of the array: elements() walks it without one.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).array()->size() == 2);
  [[nodiscard]] std::optional<Array> array() const;

  // The entries, each value wrapped as it is, when the object is a dictionary whose keys are all
  // text. Of canonically equivalent keys, the first one's text stays, with the last one's value. A
  // copy of the dictionary: entries() walks it without one.
  // Example: assert(!JSON(platform::box(std::map<int, int>{{1, 1}})).dictionary());
  [[nodiscard]] std::optional<Dictionary> dictionary() const;

  // The elements of the array, in order and each a JSON, walked in place: nothing is copied and no
  // element's reference count changes. Empty when the object is not an array (or the value is
  // absent). The range holds the array, so a walk over a lookup's result is safe even where the
  // lookup's own value is a temporary that dies before the loop begins, unlike
  // `for (auto& x : *json["a"].array())`, whose vector dies first. Walk by reference,
  // `for (const JSON& x : ...)`, to touch no count; `for (auto x : ...)` copies each element's JSON
  // (one reference taken and dropped), which is what a value kept beyond the loop needs.
  // Example: const auto json = JSON::fromData(std::string_view(R"({"statuses":[{"id":1},{"id":2}]})"));
  //   std::int64_t sum = 0;
  //   for (const JSON& status : json["statuses"].elements()) sum += status["id"].integer().value_or(0);
  //   assert(sum == 3);
  [[nodiscard]] Elements elements() const&;
  [[nodiscard]] Elements elements() &&;

  // The entries of the dictionary in its order, each a key and its value (see Entry), walked in
  // place as elements() walks an array. Empty when the object is not a dictionary with text keys.
  // Every entry is there as the dictionary holds it, so canonically equivalent keys that are
  // different texts come one by one (dictionary() merges them).
  // Example: const auto json = JSON::fromData(std::string_view(R"({"user":{"name":"a","id":1}})"));
  //   std::string text;
  //   for (const auto& [key, value] : json["user"].entries()) text += std::string(key) + "=" + describe(value) + ";";
  //   assert(text == "name=\"a\";id=1;");
  [[nodiscard]] Entries entries() const&;
  [[nodiscard]] Entries entries() &&;

  // The element at the index, when the object is an array and 0 <= index < its count; in constant
  // time, without making the array. Lookups chain: each answers absent on an absent value.
  // Example: assert(JSON(platform::box(std::vector{1, 2}))[1] && !JSON(platform::box(std::vector{1, 2}))[2]);
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) const&;
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) &&;

  // The value under the key, when the object is a dictionary with text keys that has an entry under
  // a canonically equivalent key; the same value that dictionary() holds under it. A key whose value
  // is null gives a JSON holding NSNull; a missing key gives absent. A dictionary of up to 48 ASCII
  // keys is searched in order, and so are the first 8 keys of a larger one, which is then hashed:
  // constant time on average and no allocation when the dictionary's keys are all ASCII (the
  // dictionary works that out once, for all the values that hold it); a key that is not ASCII is
  // normalised first. In a dictionary with keys that are not ASCII, the first lookup also normalises
  // those keys, once for the dictionary.
  // Example: const JSON json(platform::box(std::map<std::string, std::vector<int>>{{"a", {1, 2}}}));
  //   assert(json["a"][1]->number() && !json["b"][1]);  // absent at any missing step
  [[nodiscard]] MaybeJSON operator[](std::string_view key) const&;
  [[nodiscard]] MaybeJSON operator[](std::string_view key) &&;

  // The object as UTF-8 JSON text, pretty-printed (two-space indentation, a line per element or
  // entry) or compact; nil when it cannot be written: a top level that is not an array or a
  // dictionary, or anything inside that JSON cannot hold (dates, data, non-text keys, non-finite
  // numbers, nesting beyond 512 levels). Nothing is written partially. A double with a whole value
  // keeps its point ("12.0"), so that it reads back as a double.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).jsonData()->length() == 5);  // [1,2]
  [[nodiscard]] platform::Ref<platform::NSData> jsonData(bool prettyPrinted = false) const;

  // The pretty-printed JSON text, or absent when jsonData(true) is nil.
  // Example: assert(JSON(platform::box(std::vector{1})).prettyPrinted() == "[\n  1\n]");
  [[nodiscard]] std::optional<std::string> prettyPrinted() const;

  // The compact JSON text, or absent when jsonData(false) is nil.
  // Example: assert(JSON(platform::box(std::vector{1, 2})).compact() == "[1,2]");
  [[nodiscard]] std::optional<std::string> compact() const;

 private:
  // A JSON that borrows its object: something else (the range walking it) keeps the object alive
  // for as long as this JSON lives. Copies and moves of it take a reference of their own.
  struct Borrowed {};
  JSON(platform::NSObject* object, Borrowed) noexcept : object_(object) {}
  // A JSON whose object `owner` keeps alive: the object itself, or a container that holds it.
  JSON(platform::id owner, platform::NSObject* object) noexcept : owner_(std::move(owner)), object_(object) {}

  // The owner of a value found in this JSON's container, ready to pass on when the lookup tells that
  // the container cannot change: a mutable one could drop the value while it is held.
  [[nodiscard]] platform::id passedOwner(platform::NSObject* found, bool cannotChange) && noexcept {
    if (!owner_ || !cannotChange) return platform::id(found);
    // Left as nil, not as a borrower of what it no longer keeps alive (std::move(json)["a"] leaves
    // json usable).
    object_ = nullptr;
    return std::move(owner_);
  }
  // The value under the key when the container is a dictionary with text keys, or the element at the
  // index when it is an array: borrowed from the container, or null. `cannotChange` tells whether the
  // container is of class NSDictionary or NSArray itself, whose contents live as long as it does.
  [[nodiscard]] static platform::NSObject* valueForKey(platform::NSObject* container, std::string_view key,
                                                       bool& cannotChange) noexcept;
  [[nodiscard]] static platform::NSObject* elementAt(platform::NSObject* container, std::int64_t index,
                                                     bool& cannotChange) noexcept;
  // The item a walk shows before its first place, and how it shows a place (defined after Walk).
  static JSON blankItem(const JSON*) noexcept;
  static Entry blankItem(const Entry*) noexcept;
  static void showPlace(JSON& item, const platform::id& element) noexcept;
  static void showPlace(Entry& item, const platform::NSDictionary::Entry& entry) noexcept;
  // integer() of a number that is not a signed integer: unsigned, floating or boolean.
  [[nodiscard]] static std::optional<std::int64_t> integerOfOtherKind(const platform::NSNumber& number) noexcept;

  // Keeps object_ alive: object_ itself or a container that holds it; nil when borrowed (or nil).
  platform::id owner_;
  platform::NSObject* object_ = nullptr;
};

// One entry of a dictionary as entries() walks it: the key's text, a view of the dictionary's own key
// (valid while the dictionary lives; copy it into a std::string to keep it longer), and the value.
// Example: const JSON json(platform::box(std::map<std::string, int>{{"a", 1}}));
//   std::vector<std::string> keys;
//   for (const auto& [key, value] : json.entries()) keys.emplace_back(key);
//   assert(keys == std::vector<std::string>{"a"});
struct JSON::Entry {
  // The key's text, and the value under it.
  std::string_view key;
  JSON value;
};

// A walk over a container's places in order: the elements of an array (JSON::Elements, each item a
// JSON) or the entries of a dictionary (JSON::Entries, each item a JSON::Entry); see JSON::elements()
// and JSON::entries(). It holds the container, and its iterators are input iterators that hold the
// item they give: a reference from one stays valid until it moves on.
template <class Place, class Item>
class JSON::Walk {
 public:
  // An input iterator over the items; ++ moves it on, == compares places.
  class iterator {
   public:
    // The standard iterator traits of an input iterator over Item.
    using iterator_concept = std::input_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using reference = const Item&;
    using pointer = const Item*;

    // A past-the-end iterator of no range, and copies, which share the place and what it gives.
    iterator() noexcept = default;
    iterator(const iterator& other) noexcept : at_(other.at_), end_(other.end_) { show(); }
    iterator& operator=(const iterator& other) noexcept {
      at_ = other.at_;
      end_ = other.end_;
      show();
      return *this;
    }
    ~iterator() = default;

    // The item at the place, valid until the iterator moves on; moving on; comparing places.
    [[nodiscard]] const Item& operator*() const noexcept { return current_; }
    [[nodiscard]] const Item* operator->() const noexcept { return &current_; }
    iterator& operator++() noexcept {
      ++at_;
      show();
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator before = *this;
      ++*this;
      return before;
    }
    [[nodiscard]] friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.at_ == b.at_; }

   private:
    friend class Walk;
    iterator(const Place* at, const Place* end) noexcept : at_(at), end_(end) { show(); }
    void show() noexcept {
      if (at_ != end_) JSON::showPlace(current_, *at_);
    }

    const Place* at_ = nullptr;
    const Place* end_ = nullptr;
    Item current_ = JSON::blankItem(static_cast<const Item*>(nullptr));
  };

  // No items.
  Walk() noexcept : container_(nullptr) {}

  // The range's ends, its number of items and whether it has none.
  [[nodiscard]] iterator begin() const noexcept { return iterator(places_.data(), places_.data() + places_.size()); }
  [[nodiscard]] iterator end() const noexcept {
    return iterator(places_.data() + places_.size(), places_.data() + places_.size());
  }
  [[nodiscard]] std::size_t size() const noexcept { return places_.size(); }
  [[nodiscard]] bool empty() const noexcept { return places_.empty(); }

 private:
  friend class JSON;
  Walk(JSON container, std::span<const Place> places) noexcept : container_(std::move(container)), places_(places) {}

  // Keeps the places alive.
  JSON container_;
  std::span<const Place> places_;
};

// How a walk shows a place: a borrowed JSON of the element, or the key's text and the value.
inline JSON JSON::blankItem(const JSON*) noexcept { return JSON(nullptr, Borrowed{}); }
inline JSON::Entry JSON::blankItem(const Entry*) noexcept { return Entry{{}, JSON(nullptr, Borrowed{})}; }
inline void JSON::showPlace(JSON& item, const platform::id& element) noexcept { item.object_ = element.get(); }
inline void JSON::showPlace(Entry& item, const platform::NSDictionary::Entry& entry) noexcept {
  // Entries only walks dictionaries whose keys are all NSString.
  item.key = static_cast<const platform::NSString&>(*entry.first).view();
  item.value.object_ = entry.second.get();
}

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
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) const& { return has_value() ? (**this)[index] : MaybeJSON(); }
  [[nodiscard]] MaybeJSON operator[](std::int64_t index) && {
    return has_value() ? std::move(**this)[index] : MaybeJSON();
  }
  [[nodiscard]] MaybeJSON operator[](std::string_view key) const& { return has_value() ? (**this)[key] : MaybeJSON(); }
  [[nodiscard]] MaybeJSON operator[](std::string_view key) && {
    return has_value() ? std::move(**this)[key] : MaybeJSON();
  }
  [[nodiscard]] std::optional<std::string> string() const { return has_value() ? (**this).string() : std::nullopt; }
  [[nodiscard]] platform::Ref<platform::NSNumber> number() const { return has_value() ? (**this).number() : nullptr; }
  [[nodiscard]] std::optional<std::int64_t> integer() const noexcept {
    return has_value() ? (**this).integer() : std::nullopt;
  }
  [[nodiscard]] std::optional<double> doubleValue() const noexcept {
    return has_value() ? (**this).doubleValue() : std::nullopt;
  }
  [[nodiscard]] std::optional<bool> boolean() const { return has_value() ? (**this).boolean() : std::nullopt; }
  [[nodiscard]] std::optional<JSON::Array> array() const { return has_value() ? (**this).array() : std::nullopt; }
  [[nodiscard]] std::optional<JSON::Dictionary> dictionary() const {
    return has_value() ? (**this).dictionary() : std::nullopt;
  }
  [[nodiscard]] JSON::Elements elements() const& { return has_value() ? (**this).elements() : JSON::Elements(); }
  [[nodiscard]] JSON::Elements elements() && { return has_value() ? std::move(**this).elements() : JSON::Elements(); }
  [[nodiscard]] JSON::Entries entries() const& { return has_value() ? (**this).entries() : JSON::Entries(); }
  [[nodiscard]] JSON::Entries entries() && { return has_value() ? std::move(**this).entries() : JSON::Entries(); }
  [[nodiscard]] platform::Ref<platform::NSData> jsonData(bool prettyPrinted = false) const {
    return has_value() ? (**this).jsonData(prettyPrinted) : nullptr;
  }
  [[nodiscard]] std::optional<std::string> prettyPrinted() const {
    return has_value() ? (**this).prettyPrinted() : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> compact() const { return has_value() ? (**this).compact() : std::nullopt; }
};

// The steps of a chain after its first, inline: each passes the reference along (see JSON).
inline MaybeJSON JSON::operator[](std::int64_t index) && {
  bool cannotChange = false;
  platform::NSObject* const element = elementAt(object_, index, cannotChange);
  if (element == nullptr) return std::nullopt;
  return JSON(std::move(*this).passedOwner(element, cannotChange), element);
}

inline MaybeJSON JSON::operator[](std::string_view key) && {
  bool cannotChange = false;
  platform::NSObject* const value = valueForKey(object_, key, cannotChange);
  if (value == nullptr) return std::nullopt;
  return JSON(std::move(*this).passedOwner(value, cannotChange), value);
}

// What JSON::read gives: the value, or the reader's error. Converts to true when the text was read.
// Example:
//   const auto result = JSON::read(std::string_view("{\"a\" 1}"));
//   assert(!result && result.offset() == 5 && result.reason().find("byte 5") != std::string::npos);
struct VESTIQUARION_EXPORT JSON::ReadResult {
  // The value read; absent when the text was refused.
  MaybeJSON json;
  // Why the text was refused: NSCocoaErrorDomain, code 3840, with what is wrong and where in its
  // user information; nil when the text was read.
  platform::Ref<platform::NSError> error;

  // Whether the text was read.
  [[nodiscard]] explicit operator bool() const noexcept;
  // What is wrong and where, as the reader says it ("Unexpected character ',' at line 1, column 4
  // (byte 3)."); empty when the text was read.
  [[nodiscard]] std::string reason() const;
  // The byte of the text at which the reader gave up; absent when the text was read.
  [[nodiscard]] std::optional<std::size_t> offset() const;
};

// Writes the value's compact JSON text, a top level of any kind included ("1", "\"a\""), or the
// object's description where JSON cannot hold it: compactJSONText (json_text.hpp) gives the same text.
VESTIQUARION_EXPORT std::ostream& operator<<(std::ostream& out, const JSON& json);

// Writes the found value as the JSON above, and "nil" for an absent one, so that
// `std::cout << json["user"]["name"]` prints the name's JSON text ("\"ann\"") or "nil"; describe()
// of a lookup gives the same text.
VESTIQUARION_EXPORT std::ostream& operator<<(std::ostream& out, const MaybeJSON& json);

}  // namespace Vestiquarion_macOS
