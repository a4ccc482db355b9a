#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The stand-in for the platform's AppKit framework: colours, fonts and attributed text.

#include "Vestiquarion_macOS/platform/appkit/attributed_string.hpp"
#include "Vestiquarion_macOS/platform/appkit/color.hpp"
#include "Vestiquarion_macOS/platform/appkit/font.hpp"
