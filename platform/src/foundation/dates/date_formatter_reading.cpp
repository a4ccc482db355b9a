#include "foundation/dates/date_formatter_reading.hpp"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <memory>
#include <new>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

// From this many digits on, ICU reads a fraction of a second wrongly: it takes the digits as a
// 32-bit number and divides by a 32-bit power of ten, which overflows (and from 35 digits on is 0).
constexpr std::int32_t kFirstMisreadFraction = 10;
constexpr std::int32_t kFractionDigitsThatCount = 3;
// From this many digits on, that power of ten is 0 in 32 bits and ICU divides by zero. A fraction of
// a pattern field this long (a run of abutting S) or one found where the search below does not look
// would crash the process, so a text with such a run is not given to ICU at all.
constexpr std::int32_t kFirstFatalFraction = 35;

// What ICU may read as one number from `start` on: digits (of any script), and between digits an
// exponent (e or E, or the locale's own symbol, and a sign), which ICU takes into a numeric field
// too. Its length in characters, and where it ends.
struct DigitRun {
  std::int32_t digits = 0;
  std::int32_t end = 0;
  std::int32_t endOfCountingDigits = 0;  // after the first kFractionDigitsThatCount characters
};

// Where the digits after an exponent at `at` begin, or -1 when no exponent and digit are there.
std::int32_t afterExponent(const icu::UnicodeString& text, std::int32_t at, const icu::UnicodeString& exponent) {
  std::int32_t after = -1;
  if (text[at] == u'e' || text[at] == u'E') {
    after = at + 1;
  } else if (!exponent.isEmpty() && text.compare(at, exponent.length(), exponent) == 0) {
    after = at + exponent.length();
  }
  if (after < 0) return -1;
  if (after < text.length() && (text[after] == u'+' || text[after] == u'-')) ++after;
  return after < text.length() && u_isdigit(text.char32At(after)) ? after : -1;
}

DigitRun digitRunAt(const icu::UnicodeString& text, std::int32_t start, const icu::UnicodeString& exponent) {
  DigitRun run{0, start, start};
  auto takeUpTo = [&](std::int32_t to) {
    while (run.end < to) {
      run.end = text.moveIndex32(run.end, 1);
      if (++run.digits == kFractionDigitsThatCount) run.endOfCountingDigits = run.end;
    }
  };
  while (run.end < text.length()) {
    if (u_isdigit(text.char32At(run.end))) {
      takeUpTo(text.moveIndex32(run.end, 1));
      continue;
    }
    const std::int32_t digitsAgain = run.digits > 0 ? afterExponent(text, run.end, exponent) : -1;
    if (digitsAgain < 0) break;
    takeUpTo(digitsAgain);
  }
  if (run.digits < kFractionDigitsThatCount) run.endOfCountingDigits = run.end;
  return run;
}

// The locale's exponent symbol in the formatter's numbers ("E" in most).
icu::UnicodeString exponentSymbol(const icu::SimpleDateFormat& format) {
  const auto* numbers = dynamic_cast<const icu::DecimalFormat*>(format.getNumberFormat());
  if (numbers == nullptr || numbers->getDecimalFormatSymbols() == nullptr) return icu::UnicodeString(u"E");
  return numbers->getDecimalFormatSymbols()->getConstSymbol(icu::DecimalFormatSymbols::kExponentialSymbol);
}

// The text with every run of digits cut to fewer than ICU divides by zero on; positions before the
// first such run stay where they were.
icu::UnicodeString withoutFatalRuns(const icu::UnicodeString& text, const icu::UnicodeString& exponent) {
  icu::UnicodeString safe(text);
  std::int32_t i = 0;
  while (i < safe.length()) {
    const DigitRun run = digitRunAt(safe, i, exponent);
    if (run.digits >= kFirstFatalFraction) {
      const std::int32_t keep = safe.moveIndex32(i, kFirstFatalFraction - 1);
      safe.remove(keep, run.end - keep);
      i = keep;
    } else {
      i = run.digits > 0 ? run.end : safe.moveIndex32(i, 1);
    }
  }
  return safe;
}

// ICU skips white space, and takes a sign, before the digits of a numeric field.
std::int32_t startOfDigits(const icu::UnicodeString& text, std::int32_t start) {
  while (start < text.length() && u_hasBinaryProperty(text.char32At(start), UCHAR_PATTERN_WHITE_SPACE)) {
    start = text.moveIndex32(start, 1);
  }
  if (start < text.length() && (text[start] == u'-' || text[start] == u'+')) ++start;
  return start;
}

std::int32_t longestDigitRun(const icu::UnicodeString& text, const icu::UnicodeString& exponent) {
  std::int32_t longest = 0;
  std::int32_t i = 0;
  while (i < text.length()) {
    const DigitRun run = digitRunAt(text, i, exponent);
    if (run.digits > longest) longest = run.digits;
    i = run.digits > 0 ? run.end : text.moveIndex32(i, 1);
  }
  return longest;
}

// Cuts every fraction of a second that ICU would misread to the digits that count for
// milliseconds. Each fraction is found where ICU would look for it: after what the pattern before
// it reads. False when that part of the text is no date, which makes the whole text unreadable.
bool cutLongFractions(const DateFormatterSettings& settings, const CompiledDateFormat& compiled,
                      std::string_view pattern, DateStyle style, const icu::UnicodeString& exponent,
                      icu::UnicodeString& text) {
  for (const FractionField& fraction : compiled.shape.fractions) {
    if (fraction.abutsNumericField) continue;
    std::int32_t start = 0;
    if (fraction.offset > 0) {
      const auto before = compileDateFormat(settings, pattern.substr(0, fraction.offset), style);
      if (!before) return false;
      // Only where the part before ends matters, and the long runs still to cut lie beyond it.
      icu::ParsePosition position(0);
      (void)before->parse(withoutFatalRuns(text, exponent), position);
      if (position.getErrorIndex() >= 0) return false;
      start = position.getIndex();
    }
    const DigitRun run = digitRunAt(text, startOfDigits(text, start), exponent);
    if (run.digits < kFirstMisreadFraction) continue;
    text.remove(run.endOfCountingDigits, run.end - run.endOfCountingDigits);
  }
  return true;
}

}  // namespace

bool isInMachineRange(double milliseconds, const icu::TimeZone& zone) {
  std::int32_t raw = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(milliseconds, false, raw, daylight, status);
  if (U_FAILURE(status)) return false;
  const double local = milliseconds + raw + daylight;
  return local >= kFirstMachineMillisecond && local < kPastLastMachineMillisecond;
}

std::optional<double> readDate(const DateFormatterSettings& settings, const CompiledDateFormat& compiled,
                               std::string_view pattern, DateStyle style, Reading reading, std::string_view text) {
  // Ill-formed UTF-8 would be read with U+FFFD in place of each bad sequence: text that the machine
  // style never writes.
  if (style == DateStyle::machine && !utf8::isWellFormed(text)) return std::nullopt;
  const auto original =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // ICU takes time quadratic in the length of a run of digits; no date needs a long one.
  const icu::UnicodeString exponent = exponentSymbol(*compiled.format);
  const std::int32_t longestRun = longestDigitRun(original, exponent);
  if (static_cast<std::size_t>(longestRun) > compiled.shape.longestDigitRun) return std::nullopt;
  icu::UnicodeString readable(original);
  if (longestRun >= kFirstMisreadFraction && !cutLongFractions(settings, compiled, pattern, style, exponent, readable)) {
    return std::nullopt;
  }
  if (!compiled.shape.fractions.empty() && longestDigitRun(readable, exponent) >= kFirstFatalFraction) {
    return std::nullopt;
  }

  const icu::SimpleDateFormat& format = *compiled.format;
  std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
  if (!calendar) return std::nullopt;
  calendar->clear();
  // The machine style's calendar is lenient, for its exact reading (which refuses what a strict
  // calendar refuses, by writing the date again).
  if (reading == Reading::asIcu) calendar->setLenient(false);
  icu::ParsePosition position(0);
  format.parse(readable, *calendar, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != readable.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const UDate milliseconds = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  if (reading == Reading::exactly) {
    if (!isInMachineRange(milliseconds, *settings.timeZone)) return std::nullopt;
    // Strict: only the very text this pattern writes for the instant, in the zone the text names
    // if it names one. A blank, a missing zero, a two-digit year or a longer fraction is refused.
    icu::UnicodeString written;
    icu::FieldPosition ignored;
    format.format(*calendar, written, ignored);
    if (written != original) return std::nullopt;
  }
  return milliseconds;
}

}  // namespace Vestiquarion_macOS::platform::internal
