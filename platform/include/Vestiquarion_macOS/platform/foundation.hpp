#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The stand-in for the platform's Foundation framework.

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/box.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/date.hpp"
#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/exception.hpp"
#include "Vestiquarion_macOS/platform/foundation/format.hpp"
#include "Vestiquarion_macOS/platform/foundation/geometry.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/opaque.hpp"
#include "Vestiquarion_macOS/platform/foundation/set.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/foundation/value.hpp"
