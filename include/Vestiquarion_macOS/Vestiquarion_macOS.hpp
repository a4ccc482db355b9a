#pragma once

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
#include "platform/appkit.hpp"
#include "platform/coregraphics.hpp"
#include "platform/coretext.hpp"
#include "platform/foundation.hpp"
#include "platform/runtime.hpp"
