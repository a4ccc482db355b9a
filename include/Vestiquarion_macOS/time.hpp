#pragma once

// Dates and durations.

#include "Vestiquarion_macOS/time/clock_text.hpp"
#include "Vestiquarion_macOS/time/date_formatter.hpp"
