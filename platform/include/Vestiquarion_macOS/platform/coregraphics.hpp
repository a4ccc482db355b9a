#pragma once

// The stand-in for the platform's CoreGraphics framework: its geometry types and rectangle functions.

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"
