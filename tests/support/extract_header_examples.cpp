// Writes one C++ program that runs every `Example:` of the installed headers, so that the examples
// in the header comments cannot drift from the code. An example starts with a comment line
// `// Example: <code>` (or `// Example (<the settings it assumes>): <code>`) and goes on over the
// comment lines right after it that are indented by two spaces or more. The program runs the
// examples of the header named by its argument, each in its own block, after setting the locale
// to en_US and the time zone to UTC. A comment line that mentions "Example" otherwise stops it.
// Usage: extract_header_examples OUTPUT.cpp HEADER...  (each header is named by its path from the
// last folder called include, as a program includes it)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Example {
  int line = 0;
  std::string code;
};

std::vector<Example> examplesOf(const std::string& path) {
  std::ifstream in(path);
  const std::regex start(R"re(^\s*// Example( \([^)]*\))?:\s?(.*)$)re");
  const std::regex continuation(R"re(^\s*//(  .*)$)re");
  std::vector<Example> examples;
  bool inside = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch match;
    if (std::regex_match(line, match, start)) {
      examples.push_back({number, match[2].str() + "\n"});
      inside = true;
    } else if (inside && std::regex_match(line, match, continuation)) {
      examples.back().code += match[1].str() + "\n";
    } else if (line.find("Example") != std::string::npos) {
      // Prose that says "Example" would be read by nobody: every example is code that runs.
      std::cerr << path << ":" << number << ": an Example that does not start its comment line\n";
      std::exit(1);
    } else {
      inside = false;
    }
  }
  return examples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: extract_header_examples OUTPUT.cpp HEADER...\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Written by extract_header_examples from the headers' comments.\n"
         "#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>\n\n"
         "#include <array>\n#include <cassert>\n#include <chrono>\n#include <complex>\n#include <cstdint>\n"
         "#include <cstdio>\n#include <map>\n#include <memory>\n#include <optional>\n#include <set>\n"
         "#include <string>\n#include <string_view>\n#include <typeinfo>\n#include <unordered_map>\n"
         "#include <utility>\n#include <vector>\n\n"
         // Each example is written in the namespace of its header.
         "using namespace Vestiquarion_macOS;\nusing namespace Vestiquarion_macOS::platform;\n"
         "using namespace Vestiquarion_macOS::platform::runtime;\n"
         "using namespace Vestiquarion_macOS::platform::unicode;\n"
         "using namespace Vestiquarion_macOS::platform::utf8;\n\n"
         "namespace {\n\n"
         "void settings() {\n  setCurrentLocale(\"en_US\");\n  setCurrentTimeZone(\"UTC\");\n}\n\n";
  std::map<int, std::string> names;
  std::map<int, std::size_t> counts;
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    const std::size_t include = path.rfind("/include/");
    names[i] = include == std::string::npos ? path : path.substr(include + 9);
    const std::vector<Example> examples = examplesOf(path);
    counts[i] = examples.size();
    if (examples.empty()) continue;
    out << "// " << names[i] << "\nvoid examplesOf" << i << "() {\n";
    for (const Example& example : examples) {
      out << "  settings();\n  {\n#line " << example.line << " \"" << path << "\"\n" << example.code << "  }\n";
    }
    out << "}\n\n";
  }
  out << "}  // namespace\n\n"
         "int main(int argc, char** argv) {\n"
         "  const std::string_view header = argc > 1 ? argv[1] : \"\";\n";
  for (int i = 2; i < argc; ++i) {
    if (counts[i] == 0) continue;
    out << "  if (header == \"" << names[i] << "\") {\n    examplesOf" << i << "();\n"
        << "    std::printf(\"" << counts[i] << " examples of %s ran\\n\", argv[1]);\n    return 0;\n  }\n";
  }
  out << "  std::fprintf(stderr, \"no examples in '%s'; an Example: line that is not code?\\n\", argv[1]);\n"
         "  return 1;\n}\n";
  std::ofstream(argv[1]) << out.str();
  return 0;
}
