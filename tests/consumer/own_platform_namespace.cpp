// A program's own global namespace `platform`, beside everything the library installs: the
// library's platform layer is Vestiquarion_macOS::platform, so the two never meet.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

namespace platform {
int x = 1;
}

bool ownPlatformNamespaceWorks() { return Vestiquarion_macOS::quoted(platform::x) == "1"; }
