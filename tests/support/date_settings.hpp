#pragma once

// Sets the current locale and time zone for the length of a scope, then goes back to the ones the
// environment gives.

#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/locale.hpp"

namespace vq = Vestiquarion_macOS;

class ScopedDateSettings {
 public:
  ScopedDateSettings(std::string_view locale, std::string_view timeZone) {
    vq::platform::setCurrentLocale(locale);
    vq::platform::setCurrentTimeZone(timeZone);
  }
  ScopedDateSettings(const ScopedDateSettings&) = delete;
  ScopedDateSettings& operator=(const ScopedDateSettings&) = delete;
  ~ScopedDateSettings() {
    vq::platform::setCurrentLocale("");
    vq::platform::setCurrentTimeZone("");
  }
};
