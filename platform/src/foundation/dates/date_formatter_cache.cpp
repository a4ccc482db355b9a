#include "foundation/dates/date_formatter_cache.hpp"

#include <unicode/gregocal.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

// ICU clamps the change to its earliest date, which makes the calendar Gregorian throughout.
constexpr double kNoJulianDates = -std::numeric_limits<double>::max();

// The locale with the Gregorian calendar and ASCII digits; its other data stays.
icu::Locale machineLocale(const icu::Locale& locale, UErrorCode& status) {
  icu::Locale machine(locale);
  machine.setKeywordValue("calendar", "gregorian", status);
  machine.setKeywordValue("numbers", "latn", status);
  return machine;
}

}  // namespace

std::unique_ptr<icu::SimpleDateFormat> compileDateFormat(const DateFormatterSettings& settings,
                                                         std::string_view pattern, DateStyle style) {
  if (pattern.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return nullptr;
  // Past the pattern's length, nothing here fails but for lack of memory (ICU finds invalid pattern
  // letters only when it writes or reads). ICU's own operator new gives null rather than throwing.
  auto check = [](bool made) {
    if (!made) throw std::bad_alloc();
  };
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = style == DateStyle::machine ? machineLocale(settings.locale, status) : settings.locale;
  check(U_SUCCESS(status) && !locale.isBogus());
  const auto text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  check(!text.isBogus());
  std::unique_ptr<icu::SimpleDateFormat> format(new icu::SimpleDateFormat(text, locale, status));
  check(format && U_SUCCESS(status));
  if (style == DateStyle::machine) {
    // Proleptic, as ISO 8601 and the programs that read these texts count: no Julian dates before
    // October 1582.
    std::unique_ptr<icu::GregorianCalendar> calendar(new icu::GregorianCalendar(*settings.timeZone, locale, status));
    check(calendar != nullptr);
    calendar->setGregorianChange(kNoJulianDates, status);
    check(U_SUCCESS(status));
    format->adoptCalendar(calendar.release());
  }
  format->setTimeZone(*settings.timeZone);
  // Strict: the calendar refuses invalid fields, and text must match the pattern as written.
  format->setLenient(false);
  // The machine style checks what it reads by writing it again, which refuses invalid fields too;
  // its calendar may then resolve a day whose midnight a clock change skips (São Paulo, 17 October
  // 2010) to the day's first moment, which a strict calendar refuses.
  if (style == DateStyle::machine) format->setCalendarLenient(true);
  format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
  format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
  check(U_SUCCESS(status));
  // ICU keeps what it had when it has no memory for a copy (of the pattern, of the zone), and says
  // nothing: such a formatter would write another pattern or another zone.
  icu::UnicodeString compiled;
  format->toPattern(compiled);
  check(compiled == text && format->getTimeZone() == *settings.timeZone);
  return format;
}

namespace {

std::unique_ptr<icu::Calendar> writingCalendar(const DateFormatterSettings& settings, DateStyle style) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar;
  if (style == DateStyle::machine) {
    const icu::Locale locale = machineLocale(settings.locale, status);
    auto gregorian = std::make_unique<icu::GregorianCalendar>(*settings.timeZone, locale, status);
    if (gregorian != nullptr) gregorian->setGregorianChange(kNoJulianDates, status);
    calendar = std::move(gregorian);
  } else {
    calendar.reset(icu::Calendar::createInstance(*settings.timeZone, settings.locale, status));
  }
  if (calendar == nullptr || U_FAILURE(status)) throw std::bad_alloc();
  // As lenient as the format's own calendar (see compileDateFormat): strict, it refuses instants
  // beyond its range rather than clamping them.
  calendar->setLenient(style == DateStyle::machine);
  return calendar;
}

// A few formatters in the order of their last use. A change of the current settings drops all the
// formatters made under earlier ones; a formatter that still holds earlier settings gets an entry of
// its own.
class ThreadFormats {
 public:
  const CompiledDateFormat* find(const DateFormatterSettings& settings, std::string_view pattern, DateStyle style) {
    dropStale();
    auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      return entry.generation == settings.generation && entry.style == style && entry.pattern == pattern;
    });
    if (hit == entries_.end()) {
      if (entries_.size() == kCapacity) entries_.pop_back();
      entries_.push_back({settings.generation, style, std::string(pattern), compile(settings, pattern, style)});
      hit = entries_.end() - 1;
    }
    std::rotate(entries_.begin(), hit, hit + 1);
    const Entry& front = entries_.front();
    return front.compiled.format ? &front.compiled : nullptr;
  }

  void forget(const CompiledDateFormat* compiled) noexcept {
    std::erase_if(entries_, [compiled](const Entry& entry) { return &entry.compiled == compiled; });
  }

  static CompiledDateFormat compile(const DateFormatterSettings& settings, std::string_view pattern, DateStyle style) {
    auto shape = patternShape(pattern);
    if (!shape) return {};
    auto format = compileDateFormat(settings, pattern, style);
    if (!format) return {};
    return {std::move(format), std::move(*shape), writingCalendar(settings, style)};
  }

 private:
  static constexpr std::size_t kCapacity = 16;

  struct Entry {
    std::uint64_t generation;
    DateStyle style;
    std::string pattern;
    CompiledDateFormat compiled;  // without a format when the pattern is invalid
  };

  void dropStale() {
    const std::uint64_t current = currentDateFormatterGeneration();
    if (current == newest_) return;
    newest_ = current;
    std::erase_if(entries_, [current](const Entry& entry) { return entry.generation != current; });
  }

  std::vector<Entry> entries_;
  std::uint64_t newest_ = 0;
};

}  // namespace

const CompiledDateFormat* compiledDateFormat(const DateFormatterSettings& settings, std::string_view pattern,
                                             DateStyle style, CompiledDateFormat& uncached) {
  if (ThreadFormats* formats = ThreadObject<ThreadFormats>::get()) return formats->find(settings, pattern, style);
  uncached = ThreadFormats::compile(settings, pattern, style);
  return uncached.format ? &uncached : nullptr;
}

void forgetCompiledDateFormat(const CompiledDateFormat* compiled) noexcept {
  if (ThreadFormats* formats = ThreadObject<ThreadFormats>::get()) formats->forget(compiled);
}

}  // namespace Vestiquarion_macOS::platform::internal
