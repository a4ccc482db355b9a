#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Geometry and collections: rectangle centring and rounding, safe and random array access.

#include "Vestiquarion_macOS/geometry/array.hpp"
#include "Vestiquarion_macOS/geometry/rect.hpp"
