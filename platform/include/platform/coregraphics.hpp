#pragma once

// The stand-in for the platform's CoreGraphics framework: its geometry types and rectangle functions.

#include "platform/coregraphics/geometry.hpp"
