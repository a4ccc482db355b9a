#pragma once

// The reference for date formatting: ICU's SimpleDateFormat used directly, set up as a platform
// date formatter is (strict parsing, no partial literal match, no other patterns tried), in the
// machine style with the proleptic Gregorian calendar and ASCII digits.

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IcuDateReference {
 public:
  // `lenientCalendar`: the calendar resolves fields a strict one refuses (a wall time a clock change
  // skips is taken with the offset from before it).
  IcuDateReference(std::string_view pattern, const char* locale, const char* zone, bool machine,
                   bool lenientCalendar = false) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where(locale);
    if (machine) {
      where.setKeywordValue("calendar", "gregorian", status);
      where.setKeywordValue("numbers", "latn", status);
    }
    format_ = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size()))),
        where, status);
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    if (machine) {
      auto calendar = std::make_unique<icu::GregorianCalendar>(*timeZone, where, status);
      calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
      format_->adoptCalendar(calendar.release());
    }
    format_->setTimeZone(*timeZone);
    format_->setLenient(false);
    if (lenientCalendar) format_->setCalendarLenient(true);
    format_->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format_->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    if (U_FAILURE(status)) format_.reset();
  }

  [[nodiscard]] bool valid() const { return format_ != nullptr; }

  [[nodiscard]] std::optional<std::string> format(double milliseconds) const {
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    format_->format(milliseconds, text, nullptr, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
  }

  // The instant in milliseconds that the whole text denotes, or nothing.
  [[nodiscard]] std::optional<double> parse(std::string_view text) const {
    const auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate date = format_->parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
    return date;
  }

 private:
  std::unique_ptr<icu::SimpleDateFormat> format_;
};
