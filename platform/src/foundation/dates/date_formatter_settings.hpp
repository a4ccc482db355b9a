#pragma once

// The locale and time zone that a date formatter captures when it is made.

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace Vestiquarion_macOS::platform::internal {

// One state of the process-wide settings, immutable once made. Every change makes a new one with a
// higher generation, so the generation alone tells two states apart.
struct DateFormatterSettings {
  std::uint64_t generation;
  icu::Locale locale;
  std::unique_ptr<const icu::TimeZone> timeZone;
  // The locale's own calendar is the Gregorian one and its digits are ASCII, as the machine style's
  // always are: its numeric patterns can be written and read by calendar arithmetic.
  bool writesGregorianAsciiDigits;
};

// The settings in force now. Takes no lock unless they changed since the calling thread last asked.
[[nodiscard]] std::shared_ptr<const DateFormatterSettings> currentDateFormatterSettings();

// The generation of the settings in force now.
[[nodiscard]] std::uint64_t currentDateFormatterGeneration() noexcept;

// Puts new settings in force: the locale, the time zone or both (an absent part stays as it is).
void replaceDateFormatterSettings(std::optional<icu::Locale> locale, std::unique_ptr<const icu::TimeZone> zone);

// What the settings start from: the locale that LC_ALL, LC_TIME or LANG names (else ICU's default)
// and the host's time zone. Both throw std::bad_alloc when ICU has no memory for them.
[[nodiscard]] icu::Locale environmentLocale();
// Whether the locale's calendar is the Gregorian one and its numbering system ASCII digits.
[[nodiscard]] bool writesGregorianAsciiDigits(const icu::Locale& locale);
[[nodiscard]] std::unique_ptr<const icu::TimeZone> hostTimeZone();

}  // namespace Vestiquarion_macOS::platform::internal
