#include "foundation/dates/date_formatter_zone.hpp"

#include <unicode/basictz.h>
#include <unicode/tztrans.h>

#include <array>
#include <cmath>
#include <memory>
#include <new>

#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

// The zone's whole offset from UTC at the instant (milliseconds since 1970, UTC).
std::optional<std::int32_t> offsetOf(const icu::TimeZone& zone, double utc) noexcept {
  std::int32_t raw = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(utc, false, raw, daylight, status);
  if (U_FAILURE(status)) return std::nullopt;
  return raw + daylight;
}

// A zone's offsets by spans of about a year (365.2425 days from 1970), each span's offset at its
// start and at each of its clock changes, taken from the zone itself: a table lookup in place of
// ICU's calendar arithmetic for the zone's rules. Only for a zone that a thread uses often, since
// the zone works out its transitions once per copy, at some cost.
class OffsetsByYear {
 public:
  // The offset at `utc`, or nothing when this span has more changes than a slot holds or lies
  // beyond any calendar (whose spans would not fit the slot number).
  std::optional<std::int32_t> offsetAt(const icu::BasicTimeZone& zone, double utc) noexcept {
    const double span = std::floor(utc / kSpan);
    if (!(std::fabs(span) < 0x1p52)) return std::nullopt;
    Slot& slot = slots_[static_cast<std::uint64_t>(static_cast<std::int64_t>(span)) & (kSlots - 1)];
    if (slot.span != span) {
      slot.span = std::nan("");
      if (!fill(zone, span, slot)) return std::nullopt;
      slot.span = span;
    }
    std::size_t i = slot.count - 1;
    while (i > 0 && utc < slot.starts[i]) --i;
    return slot.offsets[i];
  }

 private:
  static constexpr double kSpan = 31556952000.0;
  static constexpr std::size_t kSlots = 256;
  static constexpr std::size_t kChangesPerSlot = 6;

  struct Slot {
    double span = std::nan("");
    std::size_t count = 0;
    double starts[kChangesPerSlot] = {};
    std::int32_t offsets[kChangesPerSlot] = {};
  };

  static bool fill(const icu::BasicTimeZone& zone, double span, Slot& slot) noexcept {
    const double start = span * kSpan;
    const double end = start + kSpan;
    const auto first = offsetOf(zone, start);
    if (!first) return false;
    slot.starts[0] = start;
    slot.offsets[0] = *first;
    slot.count = 1;
    icu::TimeZoneTransition transition;
    double from = start;
    while (zone.getNextTransition(from, false, transition) && transition.getTime() < end) {
      from = transition.getTime();
      const auto offset = offsetOf(zone, from);
      if (!offset || slot.count == kChangesPerSlot) return false;
      slot.starts[slot.count] = from;
      slot.offsets[slot.count] = *offset;
      ++slot.count;
    }
    return true;
  }

  std::array<Slot, kSlots> slots_{};
};

// The last zone the thread used, known by the settings it came from and by its identifier, so that
// settings that change only the locale keep the copy. A new zone is copied before it replaces the
// old one, so the cache never holds a zone half made.
class ThreadZone {
 public:
  // Null once the thread's end has destroyed it (a formatter used from a later thread destructor) or
  // when memory is short: the caller then works on a copy of its own.
  static ThreadZone* get() noexcept { return ThreadObject<ThreadZone>::get(); }

  const icu::TimeZone* zoneOf(const DateFormatterSettings& settings) noexcept {
    if (zone_ && generation_ == settings.generation) return zone_.get();
    icu::UnicodeString identifier;
    settings.timeZone->getID(identifier);
    if (!zone_ || identifier != identifier_) {
      std::unique_ptr<icu::TimeZone> copy(settings.timeZone->clone());
      if (!copy) return nullptr;
      identifier_ = identifier;
      if (identifier_.isBogus()) return nullptr;
      zone_ = std::move(copy);
      offsets_.reset();
      calls_ = 0;
    }
    generation_ = settings.generation;
    return zone_.get();
  }

  // The offset at the instant in the zone that zoneOf gave last.
  std::optional<std::int32_t> offsetAt(double utc) noexcept {
    if (!offsets_ && ++calls_ == kCallsBeforeTable) {
      if (dynamic_cast<const icu::BasicTimeZone*>(zone_.get()) != nullptr) {
        offsets_.reset(new (std::nothrow) OffsetsByYear());
      }
    }
    if (offsets_) {
      if (auto offset = offsets_->offsetAt(static_cast<const icu::BasicTimeZone&>(*zone_), utc)) return offset;
    }
    return offsetOf(*zone_, utc);
  }

 private:
  static constexpr unsigned kCallsBeforeTable = 64;

  std::unique_ptr<OffsetsByYear> offsets_;
  unsigned calls_ = 0;
  std::uint64_t generation_ = 0;
  icu::UnicodeString identifier_;
  std::unique_ptr<icu::TimeZone> zone_;
};

// Calls `use` with the thread's copy of the settings' zone, or with a copy made for this call alone.
template <class Use>
auto withZone(const DateFormatterSettings& settings, Use use) noexcept -> decltype(use(*settings.timeZone)) {
  if (ThreadZone* thread = ThreadZone::get()) {
    if (const icu::TimeZone* zone = thread->zoneOf(settings)) return use(*zone);
    return std::nullopt;
  }
  std::unique_ptr<icu::TimeZone> own(settings.timeZone->clone());
  if (!own) return std::nullopt;
  return use(*own);
}

}  // namespace

std::optional<std::int32_t> zoneOffsetAt(const DateFormatterSettings& settings, double utc) noexcept {
  if (ThreadZone* thread = ThreadZone::get()) {
    if (thread->zoneOf(settings) == nullptr) return std::nullopt;
    return thread->offsetAt(utc);
  }
  return withZone(settings, [utc](const icu::TimeZone& zone) { return offsetOf(zone, utc); });
}

std::optional<ResolvedWallTime> resolveWallTime(const DateFormatterSettings& settings, double wall) noexcept {
  return withZone(settings, [wall](const icu::TimeZone& zone) -> std::optional<ResolvedWallTime> {
    std::int32_t raw = 0;
    std::int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone)) {
      basic->getOffsetFromLocal(wall, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, raw, daylight, status);
    } else {
      zone.getOffset(wall, true, raw, daylight, status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    const std::int32_t offset = raw + daylight;
    const double utc = wall - offset;
    zone.getOffset(utc, false, raw, daylight, status);
    if (U_FAILURE(status)) return std::nullopt;
    return ResolvedWallTime{utc, raw + daylight != offset};
  });
}

}  // namespace Vestiquarion_macOS::platform::internal
