#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The stand-in for the platform's CoreGraphics framework: its geometry types and rectangle functions.

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"
