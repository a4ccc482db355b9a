#include "foundation/date_formatter_zone.hpp"

#include <unicode/basictz.h>

#include <memory>
#include <new>

namespace Vestiquarion_macOS::platform::internal {

namespace {

// The last zone the thread used, known by the settings it came from and by its identifier, so that
// settings that change only the locale keep the copy. A new zone is copied before it replaces the
// old one, so the cache never holds a zone half made.
class ThreadZone {
 public:
  ~ThreadZone() { gone_ = true; }

  // Null once the thread's storage is being torn down (a formatter used from another thread-local
  // destructor): the caller then works on a copy of its own.
  static ThreadZone* get() noexcept {
    if (gone_) return nullptr;
    thread_local ThreadZone zone;
    return &zone;
  }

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
    }
    generation_ = settings.generation;
    return zone_.get();
  }

 private:
  static thread_local bool gone_;
  std::uint64_t generation_ = 0;
  icu::UnicodeString identifier_;
  std::unique_ptr<icu::TimeZone> zone_;
};

thread_local bool ThreadZone::gone_ = false;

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
  return withZone(settings, [utc](const icu::TimeZone& zone) -> std::optional<std::int32_t> {
    std::int32_t raw = 0;
    std::int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(utc, false, raw, daylight, status);
    if (U_FAILURE(status)) return std::nullopt;
    return raw + daylight;
  });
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
