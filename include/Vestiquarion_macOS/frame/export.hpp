#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Marks the library's public functions; everything else stays hidden.
#define VESTIQUARION_EXPORT __attribute__((visibility("default")))
