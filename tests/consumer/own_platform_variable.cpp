// A program's own global variable `platform`, beside everything the library installs.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>
#include <cstdio>

int platform = 2;

bool ownPlatformNamespaceWorks();

int main() {
  namespace vq = Vestiquarion_macOS;
  const bool works = ownPlatformNamespaceWorks() && vq::describe(vq::platform::box(platform)) == "2";
  std::puts(works ? "consumer with its own platform ok" : "consumer with its own platform FAILED");
  return works ? 0 : 1;
}
