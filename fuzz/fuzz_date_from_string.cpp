// Date parsing: the shared formatters and the platform formatter with any pattern take any text
// without crashing; a date they give back is finite and formats again to well-formed text. The
// shared formatters, which read and write by calendar arithmetic, give what ICU itself gives (but
// for the texts ICU misreads), the same in any locale, and what they read writes text that reads
// back to the same date.
//
// The first byte chooses: even, a shared instance reading the rest, beside ICU; 1 modulo 4, a
// pattern of its own up to the first line break, then the text; 3 modulo 8, the same in the machine
// format; 7 modulo 8, the rest as an instant that every numeric pattern writes as ICU does, in UTC
// and in New York, in both styles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/time/date_formatter.hpp"
#include "support/icu_date_reference.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::DateFormatter;
using vq::platform::NSDate;
using vq::platform::NSDateFormatter;
using vq::platform::Ref;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkDate(const Ref<NSDate>& date, const Ref<NSDateFormatter>& formatter) {
  if (!date) return;
  check(std::isfinite(date->timeIntervalSince1970()));
  auto text = formatter->stringFromDate(date);
  check(!text || vq::platform::utf8::isWellFormed(text->view()));
}

// Changing the locale drops the compiled formatters, so only when it changes.
void useLocale(const char* locale) {
  static const char* current = nullptr;
  if (current == locale) return;
  vq::platform::setCurrentLocale(locale);
  current = locale;
}

constexpr const char* kPatterns[] = {"yyyy-MM-dd", "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "yyyy-M-d", "HH:mm:ss.SSS",
                                     "yyyy年MM月dd日"};
DateFormatter instance(std::size_t which) {
  const DateFormatter instances[] = {DateFormatter::f1(), DateFormatter::f2(), DateFormatter::f4(), DateFormatter::f5(),
                                     DateFormatter::f6()};
  return instances[which];
}

// The longest run of characters that are digits or could stand in a number ICU reads: the
// refusals and what ICU cannot read in reasonable time are told by them.
struct TextTraits {
  std::size_t longestDigitRun = 0;
  // The same with runs joined across an exponent ("1e05" is one run of three), as ICU reads them
  // into one number: ICU divides by zero on 35 such digits.
  std::size_t longestNumberRun = 0;
  std::size_t firstDigitRun = 0;
  bool exponentOrWord = false;  // "E", "e", "×", "N", "n" or "∞" in the text: an exponent or NaN or infinity
};

TextTraits traitsOf(std::string_view text) {
  TextTraits traits;
  const auto unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::size_t run = 0;
  std::size_t numberRun = 0;
  bool seenRun = false;
  for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    const UChar32 c = unicode.char32At(i);
    if (u_isdigit(c)) {
      ++run;
      ++numberRun;
      if (run > traits.longestDigitRun) traits.longestDigitRun = run;
      if (numberRun > traits.longestNumberRun) traits.longestNumberRun = numberRun;
      continue;
    }
    // An exponent's letter, and its sign, keep a number's run going when a digit follows.
    const std::int32_t next = unicode.moveIndex32(i, 1);
    const bool digitNext = next < unicode.length() && u_isdigit(unicode.char32At(next));
    const bool signNext = next < unicode.length() && (unicode[next] == u'+' || unicode[next] == u'-');
    const bool digitAfterSign = signNext && next + 1 < unicode.length() && u_isdigit(unicode.char32At(next + 1));
    const bool exponentLetter = run > 0 && (c == 'E' || c == 'e') && (digitNext || digitAfterSign);
    const bool exponentSign = numberRun > 0 && run == 0 && (c == '+' || c == '-') && i > 0 &&
                              (unicode[i - 1] == u'e' || unicode[i - 1] == u'E') && digitNext;
    const bool exponentBetweenDigits = exponentLetter || exponentSign;
    // Counted in the run as the library counts them, so that the guard is never the looser one.
    numberRun = exponentBetweenDigits ? numberRun + 1 : 0;
    if (run > 0 && !seenRun) traits.firstDigitRun = run;
    if (run > 0) seenRun = true;
    run = 0;
    if (c == 'E' || c == 'e' || c == 0xD7 || c == 'N' || c == 'n' || c == 0x221E) traits.exponentOrWord = true;
  }
  if (run > 0 && !seenRun) traits.firstDigitRun = run;
  return traits;
}

const IcuDateReference& reference(std::size_t which) {
  static const auto references = [] {
    std::vector<std::unique_ptr<IcuDateReference>> all;
    for (const char* pattern : kPatterns)
      all.push_back(std::make_unique<IcuDateReference>(pattern, "en_US", "UTC", true));
    return all;
  }();
  return *references[which];
}

void readWithASharedInstance(std::uint8_t choice, std::string_view text) {
  const std::size_t which = choice / 2 % 5;
  const DateFormatter chosen = instance(which);
  useLocale("en_US");
  auto date = chosen.dateFromString(text);
  // ICU divides by zero on fractions of 35 digits and more, and takes long on long runs.
  const TextTraits traits = traitsOf(text);
  if (traits.longestNumberRun <= 34 && vq::platform::utf8::isWellFormed(text)) {
    const auto icu = reference(which).parse(text);
    if (date) {
      check(icu && *icu / 1000.0 == date->timeIntervalSince1970());
    } else if (icu) {
      // Only the refusals: a year of fewer than four digits, a long fraction, an exponent or a word.
      const bool yearFirst = which != 3;
      check((yearFirst && traits.firstDigitRun < 4) || traits.longestDigitRun >= 10 || traits.exponentOrWord);
    }
  }
  if (!date) return;
  check(std::isfinite(date->timeIntervalSince1970()));
  // What it reads, written again, reads back to the same instant.
  const auto written = chosen.formatted(date);
  if (written) {
    auto again = chosen.dateFromString(*written);
    check(again && again->timeIntervalSince1970() == date->timeIntervalSince1970());
  }
  // The same in locales of other calendars and digits.
  for (const char* locale : {"th_TH", "ar_EG", "ja_JP@calendar=japanese"}) {
    useLocale(locale);
    auto there = chosen.dateFromString(text);
    check(there && there->timeIntervalSince1970() == date->timeIntervalSince1970());
    check(chosen.formatted(date) == written);
  }
}

void readWithAPatternOfItsOwn(std::string_view input, bool machine) {
  useLocale("en_US");
  auto formatter = vq::platform::make<NSDateFormatter>();
  formatter->setUsesMachineFormat(machine);
  const std::size_t lineBreak = input.find('\n');
  formatter->setDateFormat(input.substr(0, lineBreak));
  const std::string_view text = lineBreak == std::string_view::npos ? input : input.substr(lineBreak + 1);
  auto date = formatter->dateFromString(text);
  checkDate(date, formatter);
  (void)formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(1494340215.25));
}

// Formatters made in New York and in UTC, in both styles; each keeps the zone it was made in.
struct Writers {
  std::vector<Ref<NSDateFormatter>> formatters;
  std::vector<std::unique_ptr<IcuDateReference>> references;
  std::vector<bool> machine;
};

const Writers& writers() {
  static const Writers all = [] {
    Writers made;
    for (const char* zone : {"America/New_York", "UTC"}) {
      vq::platform::setCurrentTimeZone(zone);
      for (bool machine : {true, false}) {
        for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "yyyyy-M-d H:m:s.S", "HH:mm:ss.SSSSSS"}) {
          auto formatter = vq::platform::make<NSDateFormatter>();
          formatter->setDateFormat(pattern);
          formatter->setUsesMachineFormat(machine);
          made.formatters.push_back(formatter);
          made.references.push_back(std::make_unique<IcuDateReference>(pattern, "en_US", zone, machine));
          made.machine.push_back(machine);
        }
      }
    }
    return made;
  }();
  return all;
}

void writeAnInstant(std::string_view input) {
  useLocale("en_US");
  std::int64_t bits = 0;
  std::memcpy(&bits, input.data(), input.size() < sizeof bits ? input.size() : sizeof bits);
  // Whole milliseconds from year 1 to 144683, as ICU's instants are.
  constexpr std::int64_t kFirst = -62135596800000 + 86400000;
  constexpr std::int64_t kSpan = 4503618835200000 - 86400000 - kFirst;
  const std::uint64_t spread = static_cast<std::uint64_t>(bits) % static_cast<std::uint64_t>(kSpan);
  const double milliseconds = static_cast<double>(kFirst + static_cast<std::int64_t>(spread));
  const Writers& all = writers();
  for (std::size_t i = 0; i < all.formatters.size(); ++i) {
    auto text = all.formatters[i]->stringFromDate(NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000));
    const auto expected = all.references[i]->format(milliseconds);
    check(text && expected && text->view() == *expected);
    auto back = all.formatters[i]->dateFromString(text->view());
    const auto icu = all.references[i]->parse(*expected);
    check(back && icu && back->timeIntervalSince1970() == *icu / 1000.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool settled = [] {
    (void)writers();
    vq::platform::setCurrentTimeZone("UTC");
    return true;
  }();
  (void)settled;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    readWithASharedInstance(data[0], input);
  } else if (data[0] % 4 == 1) {
    readWithAPatternOfItsOwn(input, false);
  } else if (data[0] % 8 == 3) {
    readWithAPatternOfItsOwn(input, true);
  } else {
    writeAnInstant(input);
  }
  return 0;
}
