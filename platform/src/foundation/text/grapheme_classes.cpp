#include "foundation/text/grapheme_classes.hpp"

#include <unicode/uchar.h>
#include <unicode/ucpmap.h>
#include <unicode/umutablecptrie.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace Vestiquarion_macOS::platform::unicode::internal {

namespace {

GraphemeClass classOfBreak(std::uint32_t graphemeClusterBreak) {
  switch (graphemeClusterBreak) {
    case U_GCB_OTHER:
      return kBase;
    case U_GCB_EXTEND:
      return kMark;
    case U_GCB_SPACING_MARK:
      return kSpacingMark;
    case U_GCB_ZWJ:
      return kZWJ;
    case U_GCB_PREPEND:
      return kPrepend;
    case U_GCB_CONTROL:
    case U_GCB_LF:
      return kControl;
    case U_GCB_CR:
      return kCR;
    case U_GCB_REGIONAL_INDICATOR:
      return kRegional;
    case U_GCB_L:
      return kL;
    case U_GCB_V:
      return kV;
    case U_GCB_T:
      return kT;
    case U_GCB_LV:
      return kLV;
    case U_GCB_LVT:
      return kLVT;
    default:
      return kUndecided;
  }
}

// Calls set(start, end, value) for each range of code points that share a value of the property.
template <typename Set>
bool forEachRange(UProperty property, Set set) {
  UErrorCode status = U_ZERO_ERROR;
  const UCPMap* map = u_getIntPropertyMap(property, &status);
  if (U_FAILURE(status)) return false;
  UChar32 start = 0;
  std::uint32_t value = 0;
  for (UChar32 end; (end = ucpmap_getRange(map, start, UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &value)) >= 0;
       start = end + 1) {
    if (!set(start, end, value)) return false;
  }
  return true;
}

UCPTrie* build() {
  UErrorCode status = U_ZERO_ERROR;
  UMutableCPTrie* classes = umutablecptrie_open(kBase, kUndecided, &status);
  if (U_FAILURE(status)) return nullptr;
  auto setClass = [&](UChar32 start, UChar32 end, std::uint32_t value) {
    umutablecptrie_setRange(classes, start, end, value, &status);
    return U_SUCCESS(status);
  };
  const bool filled =
      forEachRange(UCHAR_GRAPHEME_CLUSTER_BREAK,
                   [&](UChar32 start, UChar32 end, std::uint32_t value) {
                     return setClass(start, end, classOfBreak(value));
                   }) &&
      // A virama joins consonants into one character (ICU's rules for Indic conjuncts).
      forEachRange(UCHAR_CANONICAL_COMBINING_CLASS, [&](UChar32 start, UChar32 end, std::uint32_t value) {
        return value != 9 || setClass(start, end, kJoiner);
      });
  // Pictographs are letters (Grapheme_Cluster_Break Other) that emoji ZWJ sequences join.
  const USet* pictographs = filled ? u_getBinaryPropertySet(UCHAR_EXTENDED_PICTOGRAPHIC, &status) : nullptr;
  bool marked = pictographs != nullptr && U_SUCCESS(status);
  for (std::int32_t item = 0; marked && item < uset_getItemCount(pictographs); ++item) {
    UChar32 start = 0;
    UChar32 end = 0;
    if (uset_getItem(pictographs, item, &start, &end, nullptr, 0, &status) != 0) continue;
    // Range by range of one class, so that the walk over the set's code points stays short.
    while (marked && start <= end) {
      std::uint32_t value = 0;
      const UChar32 last =
          std::min(end, umutablecptrie_getRange(classes, start, UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &value));
      if (value == kBase) marked = setClass(start, last, kPictograph);
      start = last + 1;
    }
  }
  UCPTrie* trie =
      marked ? umutablecptrie_buildImmutable(classes, UCPTRIE_TYPE_FAST, UCPTRIE_VALUE_BITS_8, &status) : nullptr;
  umutablecptrie_close(classes);
  if (trie != nullptr && U_FAILURE(status)) {
    ucptrie_close(trie);
    return nullptr;
  }
  return trie;
}

}  // namespace

namespace {

// The table once a thread has built it. One that could not be built is not kept: the next call
// builds it again.
constinit std::atomic<const UCPTrie*> builtClasses{nullptr};

}  // namespace

const UCPTrie* graphemeClasses() {
  if (const UCPTrie* built = builtClasses.load(std::memory_order_acquire)) return built;
  UCPTrie* built = build();
  if (built == nullptr) return nullptr;
  const UCPTrie* earlier = nullptr;
  if (builtClasses.compare_exchange_strong(earlier, built, std::memory_order_acq_rel)) return built;
  ucptrie_close(built);
  return earlier;
}

const UCPTrie* builtGraphemeClasses() noexcept { return builtClasses.load(std::memory_order_acquire); }

GraphemeClass graphemeClassOf(UChar32 code) noexcept {
  if (code < 0) return kUndecided;
  const GraphemeClass byBreak =
      classOfBreak(static_cast<std::uint32_t>(u_getIntPropertyValue(code, UCHAR_GRAPHEME_CLUSTER_BREAK)));
  // Every virama is a mark, so only marks need their combining class (which ICU keeps in its
  // normalisation data, loaded on first use). u_getCombiningClass answers 0 when that data could
  // not be loaded, and a virama would pass for a plain mark: asked here, the failure shows, and
  // the character goes to ICU's own rules.
  if (byBreak == kMark || byBreak == kSpacingMark) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* decomposition = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status) || decomposition == nullptr) return kUndecided;
    if (unorm2_getCombiningClass(decomposition, code) == 9) return kJoiner;
  }
  return byBreak;
}

}  // namespace Vestiquarion_macOS::platform::unicode::internal
