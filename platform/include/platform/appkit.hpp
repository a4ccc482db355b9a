#pragma once

// The stand-in for the platform's AppKit framework: colours, fonts and attributed text.

#include "platform/appkit/attributed_string.hpp"
#include "platform/appkit/color.hpp"
#include "platform/appkit/font.hpp"
