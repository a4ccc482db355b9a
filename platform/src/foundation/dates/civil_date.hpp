#pragma once

// Days since 1970-01-01 and proleptic Gregorian dates, one to the other, on 64-bit integers: exact
// for every day count whose year fits in 64 bits (far beyond any date a double can name).

#include <cstdint>

namespace Vestiquarion_macOS::platform::internal {

struct CivilDate {
  std::int64_t year;  // astronomical: 0 is 1 BC
  unsigned month;     // 1 to 12
  unsigned day;       // 1 to 31
};

// Counts in eras of 400 years (146097 days), which repeat exactly, with years starting on 1 March so
// that the leap day ends the year.
// Example: static_assert(civilFromDays(0).year == 1970 && civilFromDays(-1).day == 31);
[[nodiscard]] constexpr CivilDate civilFromDays(std::int64_t days) noexcept {
  days += 719468;  // from 0000-03-01
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The day count of a date; month 1 to 12 and day 1 to 31 (a day past the month's end counts on).
// Example: static_assert(daysFromCivil(1970, 1, 1) == 0 && daysFromCivil(2000, 3, 1) == 11017);
[[nodiscard]] constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) noexcept {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

[[nodiscard]] constexpr bool isLeapYear(std::int64_t year) noexcept {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

[[nodiscard]] constexpr unsigned daysInMonth(std::int64_t year, unsigned month) noexcept {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

static_assert(civilFromDays(0).year == 1970 && civilFromDays(-1).day == 31);
static_assert(daysFromCivil(1970, 1, 1) == 0 && daysFromCivil(2000, 3, 1) == 11017);

}  // namespace Vestiquarion_macOS::platform::internal
