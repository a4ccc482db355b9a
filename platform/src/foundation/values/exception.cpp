/*
 * Keeps an exception's name and reason, both taken by value and moved into place.
 */
#include "Vestiquarion_macOS/platform/foundation/exception.hpp"

namespace Vestiquarion_macOS::platform {

NSException::NSException(std::string name, std::string reason) : name_(std::move(name)), reason_(std::move(reason)) {}
NSException::~NSException() = default;

}  // namespace Vestiquarion_macOS::platform
