#pragma once

// Compiled ICU formatters, kept per thread so that a date formatter made per call does not pay for
// compiling its pattern each time.

#include <unicode/smpdtfmt.h>

#include <string_view>

#include "foundation/date_formatter_settings.hpp"

namespace platform::internal {

// The calling thread's ICU formatter for the pattern under the settings, set up as a fresh platform
// formatter is (strict parsing), or null when the pattern does not compile. The formatter belongs
// to the thread and stays valid until the thread's next call.
[[nodiscard]] icu::SimpleDateFormat* compiledDateFormat(const DateFormatterSettings& settings,
                                                        std::string_view pattern);

}  // namespace platform::internal
