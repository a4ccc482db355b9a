#include "foundation/json/json_read_problem.hpp"

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Where a document that the indexing pass refused goes wrong: the first ill-formed UTF-8, the first
// unescaped control character in a string, or the start of a string that never ends.
ReadProblem locateIndexingProblem(simdjson::error_code code, std::string_view text) {
  switch (code) {
    case simdjson::UTF8_ERROR: {
      std::size_t good = 0;
      while (good < text.size()) {
        // Step over one well-formed character at a time; the first that is not is the place.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[good]);
        if (lead >= 0xF0) {
          length = 4;
        } else if (lead >= 0xE0) {
          length = 3;
        } else if (lead >= 0xC0) {
          length = 2;
        }
        if (good + length > text.size() || !utf8::isWellFormed(text.substr(good, length))) break;
        good += length;
      }
      return {"Ill-formed UTF-8", good};
    }
    case simdjson::UNESCAPED_CHARS:
    case simdjson::UNCLOSED_STRING: {
      bool inString = false;
      std::size_t stringStart = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
          if (c == '"') {
            inString = true;
            stringStart = i;
          }
        } else if (c == '\\') {
          ++i;
        } else if (c == '"') {
          inString = false;
        } else if (static_cast<unsigned char>(c) < 0x20) {
          return {"Unescaped control character in a string", i};
        }
      }
      return {"Unterminated string", inString ? stringStart : text.size()};
    }
    case simdjson::CAPACITY:
      return {"Document too large (4 GiB at most)", 0};
    case simdjson::MEMALLOC:
      return {"Out of memory", 0};
    default:
      return {"Malformed JSON text", 0};
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
