#include "Vestiquarion_macOS/time/date_formatter.hpp"

#include <new>

#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"

namespace Vestiquarion_macOS {

namespace {

platform::Ref<platform::NSDateFormatter> platformFormatter(std::string_view format) {
  auto formatter = platform::make<platform::NSDateFormatter>();
  formatter->setDateFormat(format);
  formatter->setUsesMachineFormat(true);
  return formatter;
}

}  // namespace

// Each shared instance is a function-local constant: made once, on first use, and since it is made
// from a literal the compiler initialises it before any thread can read it.
DateFormatter DateFormatter::f1() noexcept {
  static constexpr DateFormatter instance("yyyy-MM-dd");
  return instance;
}

DateFormatter DateFormatter::f2() noexcept {
  static constexpr DateFormatter instance("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
  return instance;
}

DateFormatter DateFormatter::f4() noexcept {
  static constexpr DateFormatter instance("yyyy-M-d");
  return instance;
}

DateFormatter DateFormatter::f5() noexcept {
  static constexpr DateFormatter instance("HH:mm:ss.SSS");
  return instance;
}

DateFormatter DateFormatter::f6() noexcept {
  static constexpr DateFormatter instance("yyyy年MM月dd日");
  return instance;
}

std::optional<std::string> DateFormatter::formatted(const platform::Ref<platform::NSDate>& date) const {
  if (!date) return std::nullopt;
  try {
    auto text = platformFormatter(format_)->stringFromDate(date);
    if (!text) return std::nullopt;
    return text->str();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

platform::Ref<platform::NSDate> DateFormatter::dateFromString(std::string_view text) const {
  try {
    return platformFormatter(format_)->dateFromString(text);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace Vestiquarion_macOS
