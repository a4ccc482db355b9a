// A program of its own, for the substring benchmarks of first use: in a fresh process it times one
// walk of a short text with other scripts by the contender named in its argument ("Library",
// "IcuWalk" or "Utf8proc") and prints the nanoseconds. The library builds its table of grapheme
// classes on the first non-ASCII code point it reads, ICU loads its break rules when the first
// iterator is made; utf8proc's tables are static data.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/text/substring.hpp"
#include "character_walks.hpp"

int main(int argc, char** argv) {
  const std::string_view who = argc > 1 ? argv[1] : "";
  std::string text;
  for (int i = 0; i < 64; ++i) text += "caf\u00e9 \u0436\u0438\u0437\u043d\u044c \U0001F44D\U0001F3FD ";
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::string> found;
  if (who == "Library") {
    found = Vestiquarion_macOS::substring(text, Vestiquarion_macOS::platform::NSMakeRange(100, 200));
  } else if (who == "IcuWalk") {
    if (auto iterator = character_walks::characterIterator())
      found = character_walks::icuSubstring(*iterator, text, 100, 200);
  } else if (who == "Utf8proc") {
    found = character_walks::utf8procSubstring(text, 100, 200);
  } else {
    return 2;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!found) return 1;
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
  return 0;
}
