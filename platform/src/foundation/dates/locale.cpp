#include "Vestiquarion_macOS/platform/foundation/locale.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "foundation/dates/date_formatter_settings.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// The C library's own locale names, with any codeset or modifier ("C.UTF-8"), which ICU would read
// as a language called "c".
bool isPosixDefault(std::string_view name) {
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  return base == "C" || base == "POSIX";
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetters(std::string_view text) { return std::all_of(text.begin(), text.end(), isAsciiLetter); }
bool isAsciiDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isAsciiDigit); }
bool isVariant(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '_' || isAsciiLetter(c) || isAsciiDigit(c); });
}

// ICU makes some locale of almost any name ("@" and "-" become "__", "!!" stays "!!"); only names
// whose parts have the shapes of language, script, region and variant codes name a locale.
bool isWellFormed(const icu::Locale& locale, std::string_view identifier) {
  const std::string_view language = locale.getLanguage();
  const std::string_view script = locale.getScript();
  const std::string_view region = locale.getCountry();
  const std::string_view variant = locale.getVariant();
  // "und" and "root" canonicalise to the root locale, whose language is empty.
  const bool root = language.empty() && (identifier.starts_with("und") || identifier.starts_with("root"));
  return (root || (language.size() >= 2 && language.size() <= 8 && isAsciiLetters(language))) &&
         (script.empty() || (script.size() == 4 && isAsciiLetters(script))) &&
         (region.empty() || (region.size() == 2 && isAsciiLetters(region)) ||
          (region.size() == 3 && isAsciiDigits(region))) &&
         isVariant(variant);
}

std::optional<icu::Locale> localeNamed(std::string_view identifier) {
  if (identifier.find('\0') != std::string_view::npos || !utf8::isWellFormed(identifier)) return std::nullopt;
  if (isPosixDefault(identifier)) return icu::Locale("en_US_POSIX");
  const std::string name(identifier);
  icu::Locale locale = icu::Locale::createCanonical(name.c_str());
  if (locale.isBogus() || !isWellFormed(locale, identifier)) return std::nullopt;
  return locale;
}

std::unique_ptr<const icu::TimeZone> timeZoneNamed(std::string_view identifier) {
  // No zone has a longer name; the bound also keeps the length within ICU's 32-bit string sizes.
  if (identifier.size() > 256 || !utf8::isWellFormed(identifier)) return nullptr;
  const auto name =
      icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<std::int32_t>(identifier.size())));
  std::unique_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(name));
  // ICU answers a name it does not know with the zone "Etc/Unknown" rather than with nothing.
  icu::UnicodeString resolved;
  if (!zone || (zone->getID(resolved) == UNICODE_STRING_SIMPLE("Etc/Unknown") && identifier != "Etc/Unknown")) {
    return nullptr;
  }
  return zone;
}

std::string utf8Of(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

namespace internal {

icu::Locale environmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (auto locale = localeNamed(value)) return *locale;
  }
  return icu::Locale::getDefault();
}

std::unique_ptr<const icu::TimeZone> hostTimeZone() {
  // ICU answers a host zone it cannot tell with "Etc/Unknown", so null means no memory: GMT in its
  // place would stay the process's zone.
  std::unique_ptr<const icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  if (!zone) throw std::bad_alloc();
  return zone;
}

}  // namespace internal

void setCurrentLocale(std::string_view identifier) {
  auto locale = identifier.empty() ? std::optional(internal::environmentLocale()) : localeNamed(identifier);
  if (locale) internal::replaceDateFormatterSettings(std::move(locale), nullptr);
}

void setCurrentTimeZone(std::string_view identifier) {
  auto zone = identifier.empty() ? internal::hostTimeZone() : timeZoneNamed(identifier);
  if (zone) internal::replaceDateFormatterSettings(std::nullopt, std::move(zone));
}

std::string currentLocaleIdentifier() { return internal::currentDateFormatterSettings()->locale.getName(); }

std::string currentTimeZoneIdentifier() {
  icu::UnicodeString identifier;
  return utf8Of(internal::currentDateFormatterSettings()->timeZone->getID(identifier));
}

}  // namespace Vestiquarion_macOS::platform
