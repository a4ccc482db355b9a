#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// JSON: the JSON value wrapper and the conversion of any value into objects that JSON can hold.

#include "Vestiquarion_macOS/json/canonical_key.hpp"
#include "Vestiquarion_macOS/json/json_object_or_null.hpp"
#include "Vestiquarion_macOS/json/json_text.hpp"
#include "Vestiquarion_macOS/json/json_value.hpp"
