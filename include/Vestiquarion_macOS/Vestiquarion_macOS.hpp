#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Everything the library offers, and the platform layer it is written against (objects, box,
// msgSend, the collections, dates, locale and time zone settings, colours, fonts, rectangles), so
// that this one include is enough.

#include "Vestiquarion_macOS/appearance.hpp"
#include "Vestiquarion_macOS/diagnostics.hpp"
#include "Vestiquarion_macOS/frame.hpp"
#include "Vestiquarion_macOS/geometry.hpp"
#include "Vestiquarion_macOS/json.hpp"
#include "Vestiquarion_macOS/keyvalue.hpp"
#include "Vestiquarion_macOS/text.hpp"
#include "Vestiquarion_macOS/time.hpp"
#include "Vestiquarion_macOS/platform/appkit.hpp"
#include "Vestiquarion_macOS/platform/coregraphics.hpp"
#include "Vestiquarion_macOS/platform/coretext.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"
