#pragma once

// Marks the platform layer's public functions and classes; everything else stays hidden.
#define PLATFORM_EXPORT __attribute__((visibility("default")))
