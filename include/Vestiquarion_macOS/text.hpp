#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Text utilities.

#include "Vestiquarion_macOS/text/c_string.hpp"
#include "Vestiquarion_macOS/text/class_name.hpp"
#include "Vestiquarion_macOS/text/padding.hpp"
#include "Vestiquarion_macOS/text/percent_encoding.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
#include "Vestiquarion_macOS/text/substring.hpp"
