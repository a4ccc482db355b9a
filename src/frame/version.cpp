/*
 * Defines the library's version number and text under unmangled C names.
 */
#include "Vestiquarion_macOS/frame/version.hpp"

extern "C" {
const double Vestiquarion_macOSVersionNumber = 1.0;
const unsigned char Vestiquarion_macOSVersionString[56] = "@(#)PROGRAM:Vestiquarion_macOS  PROJECT:Vestiquarion-1\n";
}
