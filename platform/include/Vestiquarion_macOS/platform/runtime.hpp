#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The stand-in for the platform's dynamic object runtime.

#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/runtime/encoding.hpp"
#include "Vestiquarion_macOS/platform/runtime/message.hpp"
#include "Vestiquarion_macOS/platform/runtime/method.hpp"
#include "Vestiquarion_macOS/platform/runtime/objc_class.hpp"
#include "Vestiquarion_macOS/platform/runtime/selector.hpp"
