#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Diagnostics: the debug printer.

#include "Vestiquarion_macOS/diagnostics/debugger.hpp"
