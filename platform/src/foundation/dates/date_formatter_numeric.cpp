#include "foundation/dates/date_formatter_numeric.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "foundation/dates/civil_date.hpp"
#include "foundation/dates/date_formatter_reading.hpp"
#include "foundation/dates/date_formatter_zone.hpp"
#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// The locale style's Gregorian calendar is Julian before 15 October 1582; this path starts at 1583.
constexpr std::int64_t kFirstLocaleYear = 1583;
constexpr double kFirstLocaleMillisecond =
    static_cast<double>(daysFromCivil(kFirstLocaleYear, 1, 1)) * kMillisecondsPerDay;
// The largest year ICU's strict Gregorian calendar takes.
constexpr std::int64_t kLastIcuYear = 144683;
// Larger than any field takes; digits beyond it are not counted into the value.
constexpr std::int64_t kHugeFieldValue = 1'000'000'000'000;
// From this many digits on ICU misreads a fraction of a second (32-bit overflow).
constexpr int kFirstMisreadFractionDigits = 10;

bool isNumeric(NumericField field) noexcept {
  return field != NumericField::literal && field != NumericField::zoneOffset;
}

// --- Reading code points of well-formed UTF-8 ---

struct CodePoint {
  char32_t value;
  std::size_t length;
};

CodePoint codePointAt(std::string_view text, std::size_t at) noexcept {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (at + length > text.size()) return {0xFFFD, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = value << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return {value, length};
}

// What ICU skips before every field: White_Space and Pattern_White_Space.
bool isFieldBlank(char32_t c) noexcept {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_isUWhiteSpace(static_cast<UChar32>(c)) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_PATTERN_WHITE_SPACE);
}

// What ICU's number reader passes over before the digits and around a minus sign: bidi controls.
bool isNumberIgnorable(char32_t c) noexcept {
  return c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_BIDI_CONTROL);
}

// The minus signs ICU's number reader takes (no plus sign).
bool isMinusSign(char32_t c) noexcept {
  return c == u'-' || c == u'\u2010' || c == u'\u2012' || c == u'\u2013' || c == u'\u207B' || c == u'\u208B' ||
         c == u'\u2212' || c == u'\u2796' || c == u'\uFE63' || c == u'\uFF0D';
}

// The value of a decimal digit of any script, or -1.
int digitValue(char32_t c) noexcept {
  if (c < 0x80) return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(static_cast<UChar32>(c)) : -1;
}

// The characters that begin an exponent after a number's digits ("2E3"; "×10^" in some locales).
bool beginsExponent(char32_t c) noexcept { return c == 'E' || c == 'e' || c == u'\u00D7'; }

// --- The pattern ---

struct FieldLetter {
  char letter;
  NumericField field;
  std::size_t fewest;
  std::size_t most;
};

constexpr FieldLetter kFieldLetters[] = {
    {'y', NumericField::year, 3, 9},     {'M', NumericField::month, 1, 2},      {'d', NumericField::day, 1, 2},
    {'H', NumericField::hour, 1, 2},     {'m', NumericField::minute, 1, 2},     {'s', NumericField::second, 1, 2},
    {'S', NumericField::fraction, 1, 9}, {'Z', NumericField::zoneOffset, 5, 5},
};

bool isPatternLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class PatternBuilder {
 public:
  bool addLiteral(std::string_view bytes) noexcept {
    if (bytes.empty()) return true;
    if (pattern_.literalBytes + bytes.size() > NumericDatePattern::kMostLiteralBytes) return false;
    if (pattern_.itemCount == 0 || pattern_.items[pattern_.itemCount - 1].field != NumericField::literal) {
      if (!addItem({NumericField::literal, 0, static_cast<std::uint8_t>(pattern_.literalBytes), 0})) return false;
    }
    NumericItem& item = pattern_.items[pattern_.itemCount - 1];
    for (char c : bytes) pattern_.literals[pattern_.literalBytes++] = c;
    item.literalLength = static_cast<std::uint8_t>(item.literalLength + bytes.size());
    return true;
  }

  bool addField(NumericField field, std::size_t width) noexcept {
    if ((seen_ & (1u << static_cast<unsigned>(field))) != 0) return false;
    seen_ |= 1u << static_cast<unsigned>(field);
    if (pattern_.itemCount > 0) {
      const NumericField previous = pattern_.items[pattern_.itemCount - 1].field;
      // ICU reads abutting numeric fields by fixed widths, and nothing may follow the zone.
      if ((isNumeric(previous) && isNumeric(field)) || previous == NumericField::zoneOffset) return false;
    }
    return addItem({field, static_cast<std::uint8_t>(width), 0, 0});
  }

  std::optional<NumericDatePattern> finish() noexcept {
    if (pattern_.itemCount == 0) return std::nullopt;
    for (std::size_t i = 0; i < pattern_.itemCount; ++i) {
      const NumericItem& item = pattern_.items[i];
      if (item.field != NumericField::literal) continue;
      const std::string_view text = pattern_.literal(item);
      if (i > 0 && isNumeric(pattern_.items[i - 1].field) && beginsExponent(codePointAt(text, 0).value)) {
        return std::nullopt;
      }
      for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = codePointAt(text, at);
        // ICU matches blanks in a pattern's literal text loosely.
        if (isFieldBlank(c.value)) return std::nullopt;
        at += c.length;
      }
    }
    return pattern_;
  }

 private:
  bool addItem(NumericItem item) noexcept {
    if (pattern_.itemCount == NumericDatePattern::kMostItems) return false;
    pattern_.items[pattern_.itemCount++] = item;
    return true;
  }

  NumericDatePattern pattern_;
  unsigned seen_ = 0;
};

// --- Writing ---

char* writePadded(char* out, std::int64_t value, std::size_t width) noexcept {
  char digits[24];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (std::size_t i = length; i < width; ++i) *out++ = '0';
  while (length > 0) *out++ = digits[--length];
  return out;
}

char* writeTwoDigits(char* out, std::int32_t value) noexcept {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out + 2;
}

// ICU's ISO 8601 extended offset with seconds when there are any, "Z" for zero.
char* writeIsoOffset(char* out, std::int32_t offset) noexcept {
  if (offset == 0) {
    *out++ = 'Z';
    return out;
  }
  const std::int32_t magnitude = offset < 0 ? -offset : offset;
  const std::int32_t hours = magnitude / 3600000;
  const std::int32_t minutes = magnitude / 60000 % 60;
  const std::int32_t seconds = magnitude / 1000 % 60;
  *out++ = offset < 0 && (hours | minutes | seconds) != 0 ? '-' : '+';
  out = writeTwoDigits(out, hours);
  *out++ = ':';
  out = writeTwoDigits(out, minutes);
  if (seconds != 0) {
    *out++ = ':';
    out = writeTwoDigits(out, seconds);
  }
  return out;
}

// A field of one or two digits, the common case, without a loop.
char* writeSmall(char* out, std::int32_t value, std::size_t width) noexcept {
  if (value >= 10 || width == 2) return writeTwoDigits(out, value);
  *out++ = static_cast<char>('0' + value);
  return out;
}

// --- Reading ---

struct FieldNumber {
  std::int64_t value = 0;
  int digits = 0;
  // UTF-16 code units from the first character after the blanks to the end of the digits, which
  // ICU's strict reading of day, minute and second counts against the pattern's letters.
  std::size_t units = 0;
  std::size_t end = 0;
};

enum class Scan : std::uint8_t { number, absent, useIcu };

std::size_t utf16Units(char32_t c) noexcept { return c >= 0x10000 ? 2 : 1; }

// A number as ICU's date parsing reads it at `at`: blanks, then a minus sign among bidi controls,
// then the digits. The locale style reads ASCII digits alone and leaves anything else to ICU.
Scan scanNumber(std::string_view text, std::size_t at, bool machine, FieldNumber& number) noexcept {
  bool negative = false;
  if (machine) {
    while (at < text.size()) {
      const CodePoint c = codePointAt(text, at);
      if (!isFieldBlank(c.value)) break;
      at += c.length;
    }
    if (at >= text.size()) return Scan::absent;
    while (at < text.size()) {
      const CodePoint c = codePointAt(text, at);
      if (isMinusSign(c.value) && !negative) {
        negative = true;
      } else if (!isNumberIgnorable(c.value)) {
        break;
      }
      number.units += utf16Units(c.value);
      at += c.length;
    }
  }
  while (at < text.size()) {
    const CodePoint c = codePointAt(text, at);
    const int digit =
        machine ? digitValue(c.value) : (c.value >= '0' && c.value <= '9' ? static_cast<int>(c.value - '0') : -1);
    if (digit < 0) break;
    number.value = number.value >= kHugeFieldValue ? kHugeFieldValue : number.value * 10 + digit;
    ++number.digits;
    number.units += utf16Units(c.value);
    at += c.length;
  }
  number.end = at;
  if (number.digits == 0) return machine ? Scan::absent : Scan::useIcu;
  if (at < text.size() && beginsExponent(codePointAt(text, at).value)) return machine ? Scan::absent : Scan::useIcu;
  // Only zero survives a minus sign: every field refuses a value below its least.
  if (negative && number.value != 0) return Scan::absent;
  return Scan::number;
}

struct ZoneScan {
  Scan scan;
  std::int32_t offset;
};

int asciiDigit(char c) noexcept { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The rest of the text as a zone offset, in the forms that ICU's ISO 8601 offset reader takes whole
// at once: "Z", "z", ±HH, ±HHMM, ±HHMMSS, ±HH:MM, ±HH:MM:SS, ±H. Other texts (names, "GMT+08:00")
// go to ICU's zone reader.
ZoneScan scanZone(std::string_view text, std::size_t at, bool machine) noexcept {
  if (machine) {
    while (at < text.size()) {
      const CodePoint c = codePointAt(text, at);
      if (!isFieldBlank(c.value)) break;
      at += c.length;
    }
  }
  if (at >= text.size()) return {Scan::absent, 0};
  const std::string_view rest = text.substr(at);
  if (rest == "Z" || rest == "z") return {Scan::number, 0};
  if (rest[0] != '+' && rest[0] != '-') return {Scan::useIcu, 0};
  const std::string_view body = rest.substr(1);
  int parts[3] = {0, 0, 0};
  std::size_t partCount = 0;
  auto twoDigits = [&](std::size_t from) {
    const int tens = asciiDigit(body[from]);
    const int ones = asciiDigit(body[from + 1]);
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
  };
  if (body.size() == 1) {
    parts[0] = asciiDigit(body[0]);
    partCount = 1;
  } else if (body.size() == 2 || body.size() == 4 || body.size() == 6) {
    for (std::size_t i = 0; i < body.size(); i += 2) parts[partCount++] = twoDigits(i);
  } else if ((body.size() == 5 || body.size() == 8) && body[2] == ':' && (body.size() == 5 || body[5] == ':')) {
    for (std::size_t i = 0; i < body.size(); i += 3) parts[partCount++] = twoDigits(i);
  } else {
    return {Scan::useIcu, 0};
  }
  if (parts[0] < 0 || parts[0] > 23 || parts[1] < 0 || parts[1] > 59 || parts[2] < 0 || parts[2] > 59) {
    return {Scan::useIcu, 0};
  }
  const std::int32_t offset = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000;
  return {Scan::number, rest[0] == '-' ? -offset : offset};
}

NumericOutcome outcomeOf(Scan scan) noexcept {
  return scan == Scan::absent ? NumericOutcome::absent : NumericOutcome::useIcu;
}

}  // namespace

std::optional<NumericDatePattern> numericDatePattern(std::string_view pattern) noexcept {
  PatternBuilder builder;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        if (!builder.addLiteral("'")) return std::nullopt;
        i += 2;
        continue;
      }
      // Quoted text up to the closing quote; a doubled quote inside stands for one.
      ++i;
      while (true) {
        if (i >= pattern.size()) return std::nullopt;
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            if (!builder.addLiteral("'")) return std::nullopt;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (!builder.addLiteral(pattern.substr(i, 1))) return std::nullopt;
        ++i;
      }
      continue;
    }
    if (!isPatternLetter(c)) {
      if (!builder.addLiteral(pattern.substr(i, 1))) return std::nullopt;
      ++i;
      continue;
    }
    std::size_t count = 0;
    while (i + count < pattern.size() && pattern[i + count] == c) ++count;
    i += count;
    const FieldLetter* letter = nullptr;
    for (const FieldLetter& candidate : kFieldLetters) {
      if (candidate.letter == c) letter = &candidate;
    }
    if (letter == nullptr || count < letter->fewest || count > letter->most) return std::nullopt;
    if (!builder.addField(letter->field, count)) return std::nullopt;
  }
  return builder.finish();
}

namespace {

// The last few patterns the thread compiled, newest first. An entry is made whole before it goes in.
class ThreadPatterns {
 public:
  // Null once the thread's end has destroyed it, or when memory is short: callers then compile anew.
  static ThreadPatterns* get() noexcept { return ThreadObject<ThreadPatterns>::get(); }

  std::shared_ptr<const NumericDatePattern> find(std::string_view pattern) noexcept {
    for (std::size_t i = 0; i < count_; ++i) {
      if (entries_[i].pattern != pattern) continue;
      std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                  entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return entries_[0].compiled;
    }
    Entry entry;
    try {
      entry.pattern = pattern;
      if (auto compiled = numericDatePattern(pattern))
        entry.compiled = std::make_shared<const NumericDatePattern>(*compiled);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (count_ < kCapacity) ++count_;
    std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count_) - 1,
                entries_.begin() + static_cast<std::ptrdiff_t>(count_));
    entries_[0] = std::move(entry);
    return entries_[0].compiled;
  }

 private:
  static constexpr std::size_t kCapacity = 4;
  struct Entry {
    std::string pattern;
    std::shared_ptr<const NumericDatePattern> compiled;  // null for a pattern that is not numeric
  };

  std::array<Entry, kCapacity> entries_;
  std::size_t count_ = 0;
};

}  // namespace

std::shared_ptr<const NumericDatePattern> sharedNumericDatePattern(std::string_view pattern) noexcept {
  if (ThreadPatterns* patterns = ThreadPatterns::get()) return patterns->find(pattern);
  try {
    if (auto compiled = numericDatePattern(pattern)) return std::make_shared<const NumericDatePattern>(*compiled);
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

NumericOutcome writeNumericDate(const NumericDatePattern& pattern, const DateFormatterSettings& settings,
                                DateStyle style, double milliseconds, std::array<char, kMostNumericTextBytes>& text,
                                std::size_t& length) noexcept {
  // No offset means the zone could not be copied or asked (memory is short): ICU's path then says
  // what becomes of the call, rather than a text that looks like a date with none.
  const auto offset = zoneOffsetAt(settings, milliseconds);
  if (!offset) return NumericOutcome::useIcu;
  // The same steps, in doubles, as ICU's calendar takes from an instant to its fields.
  const double local = milliseconds + *offset;
  if (style == DateStyle::machine) {
    if (!(local >= kFirstMachineMillisecond && local < kPastLastMachineMillisecond)) return NumericOutcome::absent;
  } else if (!(local >= kFirstLocaleMillisecond && local < kPastLastMachineMillisecond)) {
    return NumericOutcome::useIcu;
  }
  const double days = std::floor(local / kMillisecondsPerDay);
  const auto millisecondOfDay = static_cast<std::int32_t>(local - days * kMillisecondsPerDay);
  const CivilDate date = civilFromDays(static_cast<std::int64_t>(days));
  char* out = text.data();
  for (std::size_t i = 0; i < pattern.itemCount; ++i) {
    const NumericItem& item = pattern.items[i];
    switch (item.field) {
      case NumericField::literal: {
        const std::string_view literal = pattern.literal(item);
        for (char c : literal) *out++ = c;
        break;
      }
      case NumericField::year:
        out = writePadded(out, date.year, item.width);
        break;
      case NumericField::month:
        out = writeSmall(out, static_cast<std::int32_t>(date.month), item.width);
        break;
      case NumericField::day:
        out = writeSmall(out, static_cast<std::int32_t>(date.day), item.width);
        break;
      case NumericField::hour:
        out = writeSmall(out, millisecondOfDay / 3600000, item.width);
        break;
      case NumericField::minute:
        out = writeSmall(out, millisecondOfDay / 60000 % 60, item.width);
        break;
      case NumericField::second:
        out = writeSmall(out, millisecondOfDay / 1000 % 60, item.width);
        break;
      case NumericField::fraction: {
        // Left-justified, as ICU writes it: "S" the tenths, "SS" the hundredths, beyond three zeros.
        const std::int32_t millisecond = millisecondOfDay % 1000;
        if (item.width == 1) {
          *out++ = static_cast<char>('0' + millisecond / 100);
        } else if (item.width == 2) {
          out = writeTwoDigits(out, millisecond / 10);
        } else {
          *out++ = static_cast<char>('0' + millisecond / 100);
          out = writeTwoDigits(out, millisecond % 100);
          for (std::size_t zero = 3; zero < item.width; ++zero) *out++ = '0';
        }
        break;
      }
      case NumericField::zoneOffset:
        out = writeIsoOffset(out, *offset);
        break;
    }
  }
  length = static_cast<std::size_t>(out - text.data());
  return NumericOutcome::done;
}

NumericOutcome readNumericDate(const NumericDatePattern& pattern, const DateFormatterSettings& settings,
                               DateStyle style, std::string_view text, double& milliseconds) noexcept {
  const bool machine = style == DateStyle::machine;
  // Fields the pattern leaves out are those of 1970-01-01 00:00:00.000, as after ICU clears a calendar.
  std::int64_t year = 1970;
  std::int64_t month = 1;
  std::int64_t day = 1;
  std::int64_t millisecondOfDay = 0;
  std::optional<std::int32_t> zoneOffset;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.itemCount; ++i) {
    const NumericItem& item = pattern.items[i];
    if (item.field == NumericField::literal) {
      // ICU takes a literal cut short by the end of the text (at a character's end) as matched: only
      // the last can be, since a field must follow any other.
      const std::string_view literal = pattern.literal(item);
      const std::string_view present = text.substr(at, literal.size());
      if (present != literal.substr(0, present.size())) return NumericOutcome::absent;
      if (present.size() < literal.size() && (static_cast<unsigned char>(literal[present.size()]) & 0xC0) == 0x80) {
        return NumericOutcome::absent;
      }
      at += present.size();
      continue;
    }
    if (item.field == NumericField::zoneOffset) {
      const ZoneScan zone = scanZone(text, at, machine);
      if (zone.scan != Scan::number) return outcomeOf(zone.scan);
      zoneOffset = zone.offset;
      at = text.size();
      continue;
    }
    FieldNumber number;
    const Scan scan = scanNumber(text, at, machine, number);
    if (scan != Scan::number) return outcomeOf(scan);
    at = number.end;
    const std::int64_t value = number.value;
    switch (item.field) {
      case NumericField::year:
        // "17" is AD 17 to ICU, "0" or below is a year of another era.
        if (machine && number.digits < 4) return NumericOutcome::absent;
        if (value < 1 || value > kLastIcuYear) return NumericOutcome::absent;
        year = value;
        break;
      case NumericField::month:
        if (value < 1 || value > 12) return NumericOutcome::absent;
        month = value;
        break;
      case NumericField::day:
        if (value < 1 || value > 31 || number.units < item.width) return NumericOutcome::absent;
        day = value;
        break;
      case NumericField::hour:
        if (value > 23) return NumericOutcome::absent;
        millisecondOfDay += value * 3600000;
        break;
      case NumericField::minute:
        if (value > 59 || number.units < item.width) return NumericOutcome::absent;
        millisecondOfDay += value * 60000;
        break;
      case NumericField::second:
        if (value > 59 || number.units < item.width) return NumericOutcome::absent;
        millisecondOfDay += value * 1000;
        break;
      case NumericField::fraction: {
        if (number.digits >= kFirstMisreadFractionDigits)
          return machine ? NumericOutcome::absent : NumericOutcome::useIcu;
        std::int64_t fraction = value;
        for (int digits = number.digits; digits < 3; ++digits) fraction *= 10;
        for (int digits = number.digits; digits > 3; --digits) fraction /= 10;
        millisecondOfDay += fraction;
        break;
      }
      case NumericField::literal:
      case NumericField::zoneOffset:
        break;
    }
  }
  if (at != text.size()) return NumericOutcome::absent;
  // Julian months, before, have other lengths ("1500-02-29" is a day).
  if (!machine && year < kFirstLocaleYear) return NumericOutcome::useIcu;
  if (day > daysInMonth(year, static_cast<unsigned>(month))) return NumericOutcome::absent;
  // The same steps, in doubles, as ICU's calendar takes from fields to an instant.
  const double dayStart =
      static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
      kMillisecondsPerDay;
  const double wall = dayStart + static_cast<double>(millisecondOfDay);
  if (zoneOffset) {
    milliseconds = wall - *zoneOffset;
    return NumericOutcome::done;
  }
  const auto resolved = resolveWallTime(settings, wall);
  if (!resolved) return NumericOutcome::useIcu;
  // ICU's strict calendar refuses a skipped time; the machine style reads it as ICU's lenient one
  // does, so that a day whose midnight is skipped reads back.
  if (resolved->skipped && !machine) return NumericOutcome::absent;
  milliseconds = resolved->utc;
  return NumericOutcome::done;
}

}  // namespace Vestiquarion_macOS::platform::internal
