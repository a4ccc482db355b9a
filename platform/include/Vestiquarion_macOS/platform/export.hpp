#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Marks the platform layer's public functions and classes; everything else stays hidden.
#define VESTIQUARION_PLATFORM_EXPORT __attribute__((visibility("default")))
