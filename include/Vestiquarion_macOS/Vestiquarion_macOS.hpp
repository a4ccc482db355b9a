#pragma once

// Everything the library offers.

#include "Vestiquarion_macOS/frame.hpp"
#include "Vestiquarion_macOS/json.hpp"
#include "Vestiquarion_macOS/text.hpp"
