#pragma once

// Diagnostics: the debug printer.

#include "Vestiquarion_macOS/diagnostics/debugger.hpp"
