#pragma once

// Text utilities.

#include "Vestiquarion_macOS/text/padding.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
