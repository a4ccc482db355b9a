#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The locale and time zone that date formatters start with, for the whole process. By default the
// locale comes from LC_ALL, LC_TIME or LANG (the first one set; "C" and "POSIX" read as
// "en_US_POSIX") and the time zone from TZ or the system's setting, as ICU detects it. Changing either
// affects formatters made afterwards; a formatter keeps what was current when it was made.
// When memory runs out, these throw std::bad_alloc and change nothing.

#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// Makes `identifier` the current locale, in ICU's or POSIX form ("en_US", "de-DE", "fr_FR.UTF-8",
// "th_TH@calendar=gregorian"); the locale's calendar comes with it. An empty identifier goes back to
// the environment's locale. One that names no locale changes nothing: a NUL, ill-formed UTF-8, too
// long, or parts that have not the shape of language, script, region and variant codes ("@", "-",
// "!!", "en_US!!").
// Example: setCurrentLocale("en_US"); assert(currentLocaleIdentifier() == "en_US");
VESTIQUARION_PLATFORM_EXPORT void setCurrentLocale(std::string_view identifier);

// Makes `identifier` the current time zone: an IANA name ("Europe/Paris", "UTC") or a fixed offset
// ("GMT+08:00"). An empty identifier goes back to the system's zone; a name ICU does not know changes
// nothing.
// Example: setCurrentTimeZone("GMT+08:00"); assert(currentTimeZoneIdentifier() == "GMT+08:00");
VESTIQUARION_PLATFORM_EXPORT void setCurrentTimeZone(std::string_view identifier);

// The canonical identifier of the current locale, such as "en_US" or "en_US_POSIX".
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string currentLocaleIdentifier();

// The identifier of the current time zone, such as "UTC", "Europe/Paris" or "GMT+08:00".
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string currentTimeZoneIdentifier();

}  // namespace Vestiquarion_macOS::platform
