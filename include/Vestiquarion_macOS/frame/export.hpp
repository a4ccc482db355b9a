#pragma once

// Marks the library's public functions; everything else stays hidden.
#define VESTIQUARION_EXPORT __attribute__((visibility("default")))
