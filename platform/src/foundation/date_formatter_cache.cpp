#include "foundation/date_formatter_cache.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::internal {

namespace {

std::unique_ptr<icu::SimpleDateFormat> compile(const DateFormatterSettings& settings, std::string_view pattern) {
  if (pattern.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size()))),
      settings.locale, status);
  if (U_FAILURE(status)) return nullptr;
  format->setTimeZone(*settings.timeZone);
  // Strict: the calendar refuses invalid fields, and text must match the pattern as written.
  format->setLenient(false);
  format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
  format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
  if (U_FAILURE(status)) return nullptr;
  return format;
}

// A few formatters in the order of their last use. A change of the current settings drops all the
// formatters made under earlier ones; a formatter that still holds earlier settings gets an entry of
// its own.
class ThreadFormats {
 public:
  icu::SimpleDateFormat* find(const DateFormatterSettings& settings, std::string_view pattern) {
    dropStale();
    auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      return entry.generation == settings.generation && entry.pattern == pattern;
    });
    if (hit == entries_.end()) {
      if (entries_.size() == kCapacity) entries_.pop_back();
      entries_.push_back({settings.generation, std::string(pattern), compile(settings, pattern)});
      hit = entries_.end() - 1;
    }
    std::rotate(entries_.begin(), hit, hit + 1);
    return entries_.front().format.get();
  }

 private:
  static constexpr std::size_t kCapacity = 16;

  struct Entry {
    std::uint64_t generation;
    std::string pattern;
    std::unique_ptr<icu::SimpleDateFormat> format;  // null when the pattern does not compile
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

icu::SimpleDateFormat* compiledDateFormat(const DateFormatterSettings& settings, std::string_view pattern) {
  thread_local ThreadFormats formats;
  return formats.find(settings, pattern);
}

}  // namespace platform::internal
