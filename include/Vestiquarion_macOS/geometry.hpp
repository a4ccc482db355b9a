#pragma once

// Geometry and collections: rectangle centring and rounding, safe and random array access.

#include "Vestiquarion_macOS/geometry/array.hpp"
#include "Vestiquarion_macOS/geometry/rect.hpp"
