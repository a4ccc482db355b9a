#pragma once

// Included first by every installed header, so that a program compiled as C++17 or earlier meets one
// clear message rather than hundreds of errors from code it cannot read. The include that follows
// the message is fatal in every compiler, which stops the compilation there.
#if __cplusplus < 202002L
#error "Vestiquarion_macOS needs C++20 or later"
#include <compilation stops here>
#endif
