#pragma once

// Appearance: colours from hexadecimal text and text styles.

#include "Vestiquarion_macOS/appearance/hex_colour.hpp"
#include "Vestiquarion_macOS/appearance/style.hpp"
