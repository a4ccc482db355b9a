#include "Vestiquarion_macOS/geometry/array.hpp"

#include <stdlib.h>

#include <limits>
#include <stdexcept>

// arc4random_uniform comes with the C library on Apple systems, the BSDs, Android and glibc from
// 2.36; elsewhere (older glibc, musl) the standard library's random device stands in for it.
#if defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__) || defined(__BIONIC__) ||                                             \
    (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36)))
#define VESTIQUARION_HAVE_ARC4RANDOM 1
#else
#include <random>
#endif

namespace Vestiquarion_macOS::internal {

namespace {

std::uint32_t drawBelow(std::uint32_t bound) {
#ifdef VESTIQUARION_HAVE_ARC4RANDOM
  return ::arc4random_uniform(bound);
#else
  std::random_device device;
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(device);
#endif
}

}  // namespace

std::uint32_t randomIndex(std::uint64_t count) {
  if (count == 0) throw std::out_of_range("randomElement: the array is empty");
  if (count > std::numeric_limits<std::uint32_t>::max()) {
    throw std::out_of_range("randomElement: the array has more than 4294967295 elements");
  }
  return drawBelow(static_cast<std::uint32_t>(count));
}

}  // namespace Vestiquarion_macOS::internal
