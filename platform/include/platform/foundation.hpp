#pragma once

// The stand-in for the platform's Foundation framework.

#include "platform/foundation/array.hpp"
#include "platform/foundation/box.hpp"
#include "platform/foundation/data.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/date_formatter.hpp"
#include "platform/foundation/dictionary.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/exception.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/json_serialization.hpp"
#include "platform/foundation/locale.hpp"
#include "platform/foundation/null.hpp"
#include "platform/foundation/number.hpp"
#include "platform/foundation/object.hpp"
#include "platform/foundation/opaque.hpp"
#include "platform/foundation/set.hpp"
#include "platform/foundation/string.hpp"
#include "platform/foundation/unicode.hpp"
#include "platform/foundation/utf8.hpp"
#include "platform/foundation/value.hpp"
