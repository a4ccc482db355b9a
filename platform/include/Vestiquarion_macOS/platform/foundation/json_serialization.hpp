#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The platform's JSON reader and writer (RFC 8259).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// Reading options, a bit set. Mutable containers make JSON objects NSMutableDictionary (the platform
// layer has no mutable array or string, so arrays and strings stay immutable under either bit);
// fragments allowed accepts a top level that is neither an array nor an object.
using NSJSONReadingOptions = unsigned long long;
inline constexpr NSJSONReadingOptions NSJSONReadingMutableContainers = 1;
inline constexpr NSJSONReadingOptions NSJSONReadingMutableLeaves = 2;
inline constexpr NSJSONReadingOptions NSJSONReadingFragmentsAllowed = 4;

// Writing options, a bit set: pretty-printed output, and a top level of any writable kind.
using NSJSONWritingOptions = unsigned long long;
inline constexpr NSJSONWritingOptions NSJSONWritingPrettyPrinted = 1;
inline constexpr NSJSONWritingOptions NSJSONWritingFragmentsAllowed = 4;

// The errors both directions report: domain, codes, and the user information keys they fill in
// besides NSLocalizedDescriptionKey.
inline constexpr std::string_view NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::int64_t NSPropertyListReadCorruptError = 3840;
inline constexpr std::int64_t NSPropertyListWriteInvalidError = 3852;
inline constexpr std::string_view NSDebugDescriptionErrorKey = "NSDebugDescription";
inline constexpr std::string_view NSJSONSerializationErrorIndex = "NSJSONSerializationErrorIndex";

// Converts between JSON text and trees of NSDictionary (NSString keys), NSArray, NSString, NSNumber
// and NSNull. Both directions refuse, with an error and never by aborting, what they cannot take; a
// failed call writes nothing partially. The error pointer of either function may be null; when it is
// not, it receives nil on success and the error on failure.
class VESTIQUARION_PLATFORM_EXPORT NSJSONSerialization : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSJSONSerialization";
  // The deepest nesting of arrays and objects either direction takes: "[[1]]" is two levels.
  static constexpr std::size_t kMaximumNestingDepth = 512;
  // The longest text the writer makes, 4 GiB.
  static constexpr std::size_t kLongestText = std::size_t{4} << 30;

  // The tree of the JSON text in the data, or nil with an error (NSCocoaErrorDomain, code 3840)
  // whose NSDebugDescription says what is wrong and where (line, column and byte offset, the offset
  // also under NSJSONSerializationErrorIndex). Strict RFC 8259 over UTF-8: a leading byte order mark
  // is skipped; empty data, any other encoding, ill-formed UTF-8, lone surrogate escapes, trailing
  // data and nesting deeper than kMaximumNestingDepth are refused. true and false become boolean
  // NSNumbers; integers become signed (or, above the signed range, unsigned) 64-bit NSNumbers, and
  // integers beyond 64 bits and all other numbers floating ones: the double nearest to the decimal
  // text, however many digits it has (as strtod rounds), a zero of its sign when it is too small
  // for a double, and refused when it is beyond the range of a double. Whitespace may stand around
  // the top-level value, whatever its kind. Of duplicate keys the last value wins. Without NSJSONReadingFragmentsAllowed
  // the top level must be an array or an object.
  // Example: const auto twelve = NSJSONSerialization::JSONObjectWithData(NSData::dataWithBytes("12", 2), 4);
  //   assert(ref_cast<NSNumber>(twelve)->intValue() == 12);
  [[nodiscard]] static id JSONObjectWithData(const Ref<NSData>& data, NSJSONReadingOptions options,
                                             Ref<NSError>* error = nullptr);
  // The same for bytes held elsewhere, read without making an NSData of them: the tree and the
  // error (offsets into `bytes`) are those JSONObjectWithData gives for data of the same bytes.
  // Example: const auto* bytes = reinterpret_cast<const unsigned char*>("[1]");
  //   assert(NSJSONSerialization::JSONObjectWithBytes({bytes, 3}, 0) != nullptr);
  [[nodiscard]] static id JSONObjectWithBytes(std::span<const unsigned char> bytes, NSJSONReadingOptions options,
                                              Ref<NSError>* error = nullptr);

  // The UTF-8 bytes of the tree as JSON text, or nil with an error (NSCocoaErrorDomain, code 3852)
  // whose NSDebugDescription names what could not be written. Compact output has no whitespace;
  // pretty output puts each element and entry on its own line, indented by two spaces per level,
  // with " : " after each key. Dictionaries keep their order. Strings are escaped as RFC 8259 asks
  // (quotation mark, backslash, and control characters as `\b` `\f` `\n` `\r` `\t` or `\u00XX`); "/" and all
  // other characters stand as they are. Integers are written in decimal; doubles in the shortest
  // form that reads back to the same double, and as a double: a whole one with ".0" ("12.0", "-0.0";
  // "12" would read back as an integer), others as "0.1" or "1e+21". Booleans are true and false.
  // Refused: a top level other than an array or a dictionary (unless NSJSONWritingFragmentsAllowed),
  // non-finite numbers, keys that are not NSString, objects of any other class (dates, data, sets,
  // ...), nesting deeper than kMaximumNestingDepth, a container that contains itself, and a text
  // longer than kLongestText bytes. A tree that shares sub-trees (one container held in many
  // places) is written out in full on every path, so its text can grow as 2^depth: such a text is
  // refused early, from its size counted on the tree as it is shared, in time and memory that follow
  // the number of distinct containers. The count is made once a shared container has been met and
  // the text is past a megabyte, so no more than 2 MiB are written once the shared part begins.
  // Example: const auto text = NSJSONSerialization::dataWithJSONObject(NSArray::arrayWithObjects({NSNull::null()}), 0);
  //   assert(text->length() == 6);  // [null]
  [[nodiscard]] static Ref<NSData> dataWithJSONObject(const id& object, NSJSONWritingOptions options,
                                                      Ref<NSError>* error = nullptr);
  // The same with a bound of the caller's own: a text longer than `longest` bytes (or than
  // kLongestText) is refused, as early as dataWithJSONObject refuses one beyond kLongestText.
  // Example: assert(!NSJSONSerialization::dataWithJSONObjectNoLongerThan(NSArray::arrayWithObjects({box("long")}), 0, 4));
  [[nodiscard]] static Ref<NSData> dataWithJSONObjectNoLongerThan(const id& object, NSJSONWritingOptions options,
                                                                  std::size_t longest, Ref<NSError>* error = nullptr);

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSJSONSerialization() override;
  [[nodiscard]] Class naturalClass() const noexcept override;
};

}  // namespace Vestiquarion_macOS::platform
