#include "foundation/dates/date_formatter_settings.hpp"

#include <unicode/numsys.h>
#include <unicode/ucal.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

// The process-wide settings. Readers compare the generation they saw last with `generation` (one
// atomic load) and take the mutex only when it moved.
class ProcessSettings {
 public:
  static ProcessSettings& shared() {
    static ProcessSettings* const settings = new ProcessSettings();
    return *settings;
  }

  std::uint64_t generation() const noexcept { return generation_.load(std::memory_order_acquire); }

  std::shared_ptr<const DateFormatterSettings> current() {
    std::lock_guard lock(mutex_);
    return current_;
  }

  // Replaces the locale, the time zone or both; an absent part stays as it is.
  void replace(std::optional<icu::Locale> locale, std::unique_ptr<const icu::TimeZone> zone) {
    std::lock_guard lock(mutex_);
    if (!locale) locale = current_->locale;
    if (!zone) zone.reset(current_->timeZone->clone());
    // ICU gives a bogus locale, and a null zone, for a copy it has no memory for.
    if (locale->isBogus() || !zone) throw std::bad_alloc();
    const std::uint64_t next = current_->generation + 1;
    const bool gregorianAscii = writesGregorianAsciiDigits(*locale);
    current_ = std::make_shared<const DateFormatterSettings>(
        DateFormatterSettings{next, std::move(*locale), std::move(zone), gregorianAscii});
    generation_.store(next, std::memory_order_release);
  }

 private:
  ProcessSettings() {
    icu::Locale locale = environmentLocale();
    const bool gregorianAscii = writesGregorianAsciiDigits(locale);
    current_ = std::make_shared<const DateFormatterSettings>(
        DateFormatterSettings{1, std::move(locale), hostTimeZone(), gregorianAscii});
  }

  std::mutex mutex_;
  std::shared_ptr<const DateFormatterSettings> current_;
  std::atomic<std::uint64_t> generation_{1};
};

}  // namespace

std::shared_ptr<const DateFormatterSettings> currentDateFormatterSettings() {
  ProcessSettings& process = ProcessSettings::shared();
  using Seen = std::shared_ptr<const DateFormatterSettings>;
  Seen* seen = ThreadObject<Seen>::get();
  if (seen == nullptr) return process.current();
  if (!*seen || (*seen)->generation != process.generation()) *seen = process.current();
  return *seen;
}

bool writesGregorianAsciiDigits(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberingSystem> numbers(icu::NumberingSystem::createInstance(locale, status));
  if (U_FAILURE(status) || !numbers || numbers->isAlgorithmic() || std::strcmp(numbers->getName(), "latn") != 0) {
    return false;
  }
  // The calendar Calendar::createInstance would pick (the locale's keyword, else its region's
  // preference), asked without making one: ICU's cache of shared calendars, set up on the first
  // calendar made, dereferences a null table when that set-up finds no memory. ICU makes its ISO 8601
  // calendar a Gregorian one; a keyword that names no calendar ICU knows counts as another calendar,
  // which only leaves the locale to ICU's writer.
  char keyword[32];
  const int32_t keywordLength = uloc_getKeywordValue(locale.getName(), "calendar", keyword, sizeof keyword, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return false;
  if (keywordLength > 0) return std::strcmp(keyword, "gregorian") == 0 || std::strcmp(keyword, "iso8601") == 0;
  UEnumeration* calendars = ucal_getKeywordValuesForLocale("calendar", locale.getName(), true, &status);
  const char* preferred = U_SUCCESS(status) ? uenum_next(calendars, nullptr, &status) : nullptr;
  const bool gregorian = U_SUCCESS(status) && preferred != nullptr && std::strcmp(preferred, "gregorian") == 0;
  uenum_close(calendars);
  return gregorian;
}

std::uint64_t currentDateFormatterGeneration() noexcept { return ProcessSettings::shared().generation(); }

void replaceDateFormatterSettings(std::optional<icu::Locale> locale, std::unique_ptr<const icu::TimeZone> zone) {
  ProcessSettings::shared().replace(std::move(locale), std::move(zone));
}

}  // namespace Vestiquarion_macOS::platform::internal
