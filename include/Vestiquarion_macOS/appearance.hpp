#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Appearance: colours from hexadecimal text and text styles.

#include "Vestiquarion_macOS/appearance/hex_colour.hpp"
#include "Vestiquarion_macOS/appearance/style.hpp"
