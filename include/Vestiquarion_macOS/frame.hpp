#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The library frame: version constants, the error type and the standard description of values.

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/frame/err.hpp"
#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/frame/version.hpp"
