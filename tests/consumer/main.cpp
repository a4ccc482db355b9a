// An application built against the installed library.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>
#include <cstdio>
#include <cstring>
#include <string>

int main() {
  const bool versionRight = Vestiquarion_macOSVersionNumber == 1.0 &&
                            std::strlen(reinterpret_cast<const char*>(Vestiquarion_macOSVersionString)) == 55;
  // The compile-time version agrees with itself and with the runtime constant's major version.
  const std::string macros = std::to_string(VESTIQUARION_VERSION_MAJOR) + "." +
                             std::to_string(VESTIQUARION_VERSION_MINOR) + "." +
                             std::to_string(VESTIQUARION_VERSION_PATCH);
  const bool macrosRight = macros == VESTIQUARION_VERSION_STRING &&
                           VESTIQUARION_VERSION_MAJOR == static_cast<int>(Vestiquarion_macOSVersionNumber);
  const bool quotes = Vestiquarion_macOS::quoted("it's") == "'it''s'";
  const bool ok = versionRight && macrosRight && quotes;
  std::puts(ok ? "consumer ok" : "consumer FAILED");
  return ok ? 0 : 1;
}
