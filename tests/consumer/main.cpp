// An application built against the installed library.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

#include <cstdio>
#include <cstring>

int main() {
  const bool versionRight = Vestiquarion_macOSVersionNumber == 1.0 &&
                            std::strlen(reinterpret_cast<const char*>(Vestiquarion_macOSVersionString)) == 55;
  const bool quotes = Vestiquarion_macOS::quoted("it's") == "'it''s'";
  std::puts(versionRight && quotes ? "consumer ok" : "consumer FAILED");
  return versionRight && quotes ? 0 : 1;
}
