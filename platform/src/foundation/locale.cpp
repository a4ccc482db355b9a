#include "platform/foundation/locale.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "foundation/date_formatter_settings.hpp"
#include "platform/foundation/utf8.hpp"

namespace platform {

namespace {

using internal::DateFormatterSettings;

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

icu::Locale environmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (auto locale = localeNamed(value)) return *locale;
  }
  return icu::Locale::getDefault();
}

std::unique_ptr<const icu::TimeZone> hostTimeZone() {
  std::unique_ptr<const icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  return zone ? std::move(zone) : std::unique_ptr<const icu::TimeZone>(icu::TimeZone::getGMT()->clone());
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
    const std::uint64_t next = current_->generation + 1;
    current_ =
        std::make_shared<const DateFormatterSettings>(DateFormatterSettings{next, std::move(*locale), std::move(zone)});
    generation_.store(next, std::memory_order_release);
  }

 private:
  ProcessSettings()
      : current_(std::make_shared<const DateFormatterSettings>(
            DateFormatterSettings{1, environmentLocale(), hostTimeZone()})) {}

  std::mutex mutex_;
  std::shared_ptr<const DateFormatterSettings> current_;
  std::atomic<std::uint64_t> generation_{1};
};

}  // namespace

namespace internal {

std::shared_ptr<const DateFormatterSettings> currentDateFormatterSettings() {
  ProcessSettings& process = ProcessSettings::shared();
  thread_local std::shared_ptr<const DateFormatterSettings> seen;
  if (!seen || seen->generation != process.generation()) seen = process.current();
  return seen;
}

std::uint64_t currentDateFormatterGeneration() noexcept { return ProcessSettings::shared().generation(); }

}  // namespace internal

void setCurrentLocale(std::string_view identifier) {
  auto locale = identifier.empty() ? std::optional(environmentLocale()) : localeNamed(identifier);
  if (locale) ProcessSettings::shared().replace(std::move(locale), nullptr);
}

void setCurrentTimeZone(std::string_view identifier) {
  auto zone = identifier.empty() ? hostTimeZone() : timeZoneNamed(identifier);
  if (zone) ProcessSettings::shared().replace(std::nullopt, std::move(zone));
}

std::string currentLocaleIdentifier() { return internal::currentDateFormatterSettings()->locale.getName(); }

std::string currentTimeZoneIdentifier() {
  icu::UnicodeString identifier;
  return utf8Of(internal::currentDateFormatterSettings()->timeZone->getID(identifier));
}

}  // namespace platform
