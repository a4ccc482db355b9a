#pragma once

// The stand-in for the platform's dynamic object runtime.

#include "platform/runtime/class.hpp"
#include "platform/runtime/encoding.hpp"
#include "platform/runtime/message.hpp"
#include "platform/runtime/method.hpp"
#include "platform/runtime/objc_class.hpp"
#include "platform/runtime/records.hpp"
#include "platform/runtime/selector.hpp"
