#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Dates and durations.

#include "Vestiquarion_macOS/time/clock_text.hpp"
#include "Vestiquarion_macOS/time/date_formatter.hpp"
