#pragma once

// Everything the library offers.

#include "Vestiquarion_macOS/appearance.hpp"
#include "Vestiquarion_macOS/diagnostics.hpp"
#include "Vestiquarion_macOS/frame.hpp"
#include "Vestiquarion_macOS/geometry.hpp"
#include "Vestiquarion_macOS/json.hpp"
#include "Vestiquarion_macOS/keyvalue.hpp"
#include "Vestiquarion_macOS/text.hpp"
#include "Vestiquarion_macOS/time.hpp"
