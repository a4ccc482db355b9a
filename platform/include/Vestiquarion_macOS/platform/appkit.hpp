#pragma once

// The stand-in for the platform's AppKit framework: colours, fonts and attributed text.

#include "Vestiquarion_macOS/platform/appkit/attributed_string.hpp"
#include "Vestiquarion_macOS/platform/appkit/color.hpp"
#include "Vestiquarion_macOS/platform/appkit/font.hpp"
