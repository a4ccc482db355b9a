/*
 * Builds an exception from a name and a reason, moved into members.
 */
#include "Vestiquarion_macOS/platform/foundation/exception.hpp"

namespace platform {

NSException::NSException(std::string name, std::string reason) : name_(std::move(name)), reason_(std::move(reason)) {}
NSException::~NSException() = default;

}  // namespace platform
