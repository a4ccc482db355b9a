#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/frame/version_macros.hpp"

// The library's version, readable from C and C++.
extern "C" {
// 1.0
VESTIQUARION_EXPORT extern const double Vestiquarion_macOSVersionNumber;
// "@(#)PROGRAM:Vestiquarion_macOS  PROJECT:Vestiquarion-1\n": 55 characters and a NUL.
VESTIQUARION_EXPORT extern const unsigned char Vestiquarion_macOSVersionString[56];
}
