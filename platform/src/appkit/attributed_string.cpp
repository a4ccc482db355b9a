/*
 * Keeps text and its attributes apart: one string, and beside it an ordered list of runs that
 * together cover it without gaps, measured in UTF-16 code units. A constructor lays one run over
 * the whole text, or none when it is empty. Look-ups find a run by binary search over the run
 * ends. Edits go through editRuns, which cuts runs at the range's bounds, swaps the attribute
 * dictionaries between the cuts and joins equal neighbours again; equality and effective ranges
 * rely on that joining. The printed form walks the UTF-8 text in step with the runs.
 */
#include "Vestiquarion_macOS/platform/appkit/attributed_string.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "foundation/objects/class_object.hpp"
#include "foundation/collections/collection_description.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace internal {

// A stretch of attributed text whose characters all carry the same attributes: it ends (exclusive)
// at `end`, counted in UTF-16 code units, and begins where the one before it ends.
struct AttributeRun {
  std::int64_t end;
  Ref<NSDictionary> attributes;
};

}  // namespace internal

namespace {

using internal::AttributeRun;
using Runs = std::vector<AttributeRun>;

Ref<NSString> stringImplementation(Ref<NSAttributedString> self, SEL) { return self->string(); }
unsigned long long lengthImplementation(Ref<NSAttributedString> self, SEL) { return self->length(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&stringImplementation>("string"),
    runtime::method<&lengthImplementation>("length"),
};
constexpr runtime::ClassDescription kNSAttributedString{
    .name = "NSAttributedString",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSAttributedString>(); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSAttributedString);

constexpr runtime::ClassDescription kNSMutableAttributedString{
    .name = "NSMutableAttributedString",
    .superclass = "NSAttributedString",
    .allocate = []() -> id { return make<NSMutableAttributedString>(); },
};
PLATFORM_PUBLISH_CLASS(kNSMutableAttributedString);

std::int64_t startOf(const Runs& runs, std::size_t run) noexcept { return run == 0 ? 0 : runs[run - 1].end; }

// The run that holds the position, or runs.size() past the end.
std::size_t runAt(const Runs& runs, std::int64_t position) noexcept {
  // Finds the first end beyond the position. Ends are exclusive: with ends 3 and 5, position 3
  // belongs to run 1 and position 5 gives 2, the size.
  auto found = std::upper_bound(runs.begin(), runs.end(), position,
                                [](std::int64_t p, const AttributeRun& run) { return p < run.end; });
  return static_cast<std::size_t>(found - runs.begin());
}

NSRange emptyRangeAt(std::size_t index) noexcept {
  // An index above the signed maximum would turn negative in the cast, so it is capped first.
  return {static_cast<std::int64_t>(std::min<std::size_t>(index, std::numeric_limits<std::int64_t>::max())), 0};
}

// Makes a run boundary at the position, so that edits can start or stop there.
void splitAt(Runs& runs, std::int64_t position) {
  std::size_t run = runAt(runs, position);
  if (run == runs.size() || startOf(runs, run) == position) return;
  // The new run in front takes the left part and the old one keeps its end: a run ending at 5,
  // split at 2, becomes ends 2 and 5 sharing one dictionary.
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(run), AttributeRun{position, runs[run].attributes});
}

// Joins neighbours with equal attributes, so that a run's range is the longest effective range.
void coalesce(Runs& runs) {
  Runs joined;
  joined.reserve(runs.size());
  for (auto& run : runs) {
    if (!joined.empty() && ObjectEqual{}(joined.back().attributes, run.attributes)) {
      // Widening the last kept run turns ends 2, 5, 9 into 5, 9 when the first two have equal
      // attributes.
      joined.back().end = run.end;
    } else {
      joined.push_back(std::move(run));
    }
  }
  runs = std::move(joined);
}

bool insideText(NSRange range, std::size_t length) noexcept {
  const auto total = static_cast<std::int64_t>(length);
  // Subtracting avoids the overflow that location + length could meet, and the earlier tests keep
  // the difference from going negative. For length 5, {3, 2} passes and {3, 3} fails.
  return range.location >= 0 && range.length >= 0 && range.location <= total && range.length <= total - range.location;
}

// Gives every run inside the range the attributes that `change` makes of its old ones.
template <class Change>
void editRuns(Runs& runs, std::size_t length, NSRange range, Change change) {
  // A range that reaches outside the text is ignored as a whole, not trimmed. After this test the
  // sum below cannot overflow.
  if (!insideText(range, length) || range.length == 0) return;
  const std::int64_t last = range.location + range.length;
  splitAt(runs, range.location);
  splitAt(runs, last);
  // After both cuts the range covers whole runs: one run ending at 10 with range {2, 3} becomes
  // ends 2, 5, 10, and just the run ending at 5 changes.
  for (std::size_t run = runAt(runs, range.location); run < runs.size() && runs[run].end <= last; ++run) {
    runs[run].attributes = change(runs[run].attributes);
  }
  coalesce(runs);
}

// The attributes without any entry for the key, then with the value under it unless it is nil.
Ref<NSDictionary> withAttribute(const NSDictionary& attributes, const id& key, id value) {
  // Builds a new dictionary because runs may share the old one after a split. A replaced key moves
  // to the end of the order, which equality ignores.
  std::vector<NSDictionary::Entry> entries;
  entries.reserve(attributes.count() + 1);
  for (const auto& entry : attributes) {
    if (!ObjectEqual{}(entry.first, key)) entries.push_back(entry);
  }
  if (value) entries.emplace_back(key, std::move(value));
  return make<NSDictionary>(std::move(entries));
}

// Walks well-formed UTF-8 by UTF-16 code units. A position inside a surrogate pair stops before
// the pair's character, so no character is ever cut.
class Utf16Cursor {
 public:
  explicit Utf16Cursor(std::string_view text) noexcept : text_(text) {}

  // Moves forward only, so positions must be asked for in rising order. In "a", U+1F600, "b" the
  // middle character takes four bytes and two units: position 2 stops at byte 1, position 3 at
  // byte 5.
  std::size_t advanceTo(std::int64_t units) noexcept {
    while (byte_ < text_.size()) {
      const auto lead = static_cast<unsigned char>(text_[byte_]);
      const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::int64_t cost = width == 4 ? 2 : 1;
      if (units_ + cost > units) break;
      byte_ += width;
      units_ += cost;
    }
    return byte_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  std::int64_t units_ = 0;
};

}  // namespace

// A nil string becomes the empty one. The length is read from the member because the parameter has
// been moved from, so string_ must be initialised before length_.
NSAttributedString::NSAttributedString(Ref<NSString> string, const Ref<NSDictionary>& attributes)
    : string_(string ? std::move(string) : NSString::string()), length_(string_->length()) {
  if (length_ != 0) runs_.push_back({static_cast<std::int64_t>(length_), immutableCopy(attributes)});
}

NSAttributedString::NSAttributedString(std::string_view text, const Ref<NSDictionary>& attributes)
    : NSAttributedString(NSString::stringWithUTF8String(text), attributes) {}

NSAttributedString::~NSAttributedString() = default;

Ref<NSDictionary> NSAttributedString::attributesAtIndex(std::size_t index, NSRange* effectiveRange) const {
  if (index >= length_) {
    if (effectiveRange != nullptr) *effectiveRange = emptyRangeAt(index);
    return nullptr;
  }
  const std::size_t run = runAt(runs_, static_cast<std::int64_t>(index));
  if (effectiveRange != nullptr) {
    const std::int64_t start = startOf(runs_, run);
    *effectiveRange = {start, runs_[run].end - start};
  }
  return runs_[run].attributes;
}

id NSAttributedString::attribute(std::string_view name, std::size_t index, NSRange* effectiveRange) const {
  if (index >= length_) {
    if (effectiveRange != nullptr) *effectiveRange = emptyRangeAt(index);
    return nullptr;
  }
  const id key = NSString::stringWithUTF8String(name);
  const std::size_t run = runAt(runs_, static_cast<std::int64_t>(index));
  id value = runs_[run].attributes->objectForKey(key);
  // The range follows this one attribute, so it may span runs that differ in others: ends 2, 5, 9
  // with the same value throughout give {0, 9}. Two nil values count as equal, so a stretch
  // without the attribute is measured too.
  if (effectiveRange != nullptr) {
    std::size_t first = run;
    while (first > 0 && ObjectEqual{}(runs_[first - 1].attributes->objectForKey(key), value)) --first;
    std::size_t last = run;
    while (last + 1 < runs_.size() && ObjectEqual{}(runs_[last + 1].attributes->objectForKey(key), value)) ++last;
    const std::int64_t start = startOf(runs_, first);
    *effectiveRange = {start, runs_[last].end - start};
  }
  return value;
}

std::string NSAttributedString::description() const {
  // Bounded as collections are: many runs may share one large attribute dictionary.
  try {
    std::string text;
    // Run ends count UTF-16 units while the view is UTF-8; one cursor for all runs turns them into
    // byte offsets in a single pass.
    Utf16Cursor cursor(string_->view());
    std::size_t from = 0;
    for (const auto& run : runs_) {
      const std::size_t to = cursor.advanceTo(run.end);
      text.append(string_->view().substr(from, to - from));
      text += run.attributes->description();
      if (text.size() > internal::kLongestCollectionDescription) return NSObject::description();
      from = to;
    }
    return text;
  } catch (const std::bad_alloc&) {
    return NSObject::description();
  }
}

bool NSAttributedString::isEqual(const NSObject* other) const noexcept {
  const auto* text = dynamic_cast<const NSAttributedString*>(other);
  if (text == nullptr) return false;
  if (text == this) return true;
  // Runs can be matched one by one because neighbours with equal attributes are joined, so equal
  // texts have the same boundaries.
  if (!string_->isEqualToString(text->string_.get()) || runs_.size() != text->runs_.size()) return false;
  for (std::size_t run = 0; run < runs_.size(); ++run) {
    if (runs_[run].end != text->runs_[run].end || !ObjectEqual{}(runs_[run].attributes, text->runs_[run].attributes)) {
      return false;
    }
  }
  return true;
}

PLATFORM_DEFINE_CLASS_OBJECT(NSAttributedString)

NSMutableAttributedString::~NSMutableAttributedString() = default;

void NSMutableAttributedString::setAttributes(const Ref<NSDictionary>& attributes, NSRange range) {
  // Prepared once and shared by the runs in the range, which coalesce then joins into one.
  const Ref<NSDictionary> replacement = immutableCopy(attributes);
  editRuns(runs_, length(), range, [&](const Ref<NSDictionary>&) { return replacement; });
}

void NSMutableAttributedString::addAttribute(std::string_view name, id value, NSRange range) {
  const id key = NSString::stringWithUTF8String(name);
  // A nil value removes the attribute, as withAttribute then adds nothing back.
  editRuns(runs_, length(), range, [&](const Ref<NSDictionary>& old) { return withAttribute(*old, key, value); });
}

void NSMutableAttributedString::removeAttribute(std::string_view name, NSRange range) {
  const id key = NSString::stringWithUTF8String(name);
  editRuns(runs_, length(), range, [&](const Ref<NSDictionary>& old) { return withAttribute(*old, key, nullptr); });
}

PLATFORM_DEFINE_CLASS_OBJECT(NSMutableAttributedString)

}  // namespace Vestiquarion_macOS::platform
