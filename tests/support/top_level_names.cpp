// Lists the top-level names that the installed headers declare, from a preprocessed translation unit
// that includes them all (`c++ -E -dD`): each top-level declaration and each macro written in a file
// under HEADER_ROOT. Fails unless all of them are the library's: namespace Vestiquarion_macOS,
// specialisations of std templates for its types, the two C-linkage version constants, and macros
// named VESTIQUARION_… or Vestiquarion….
// Usage: top_level_names PREPROCESSED_FILE HEADER_ROOT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Splits the text of our own headers into top-level statements: text up to a ';' at brace depth 0,
// or up to the '}' that closes a namespace or linkage block.
class Statements {
 public:
  void feed(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      current_ += c;
      if (quote_) {
        if (c == '\\') {
          if (i + 1 < line.size()) current_ += line[++i];
        } else if (c == quote_) {
          quote_ = 0;
        }
        continue;
      }
      const bool digitSeparator = c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(line[i - 1]));
      if ((c == '"' || c == '\'') && !digitSeparator) {
        quote_ = c;
      } else if (c == '{') {
        ++depth_;
      } else if (c == '}') {
        if (--depth_ == 0) {
          const std::string text = collapsed(current_);
          if (text.starts_with("namespace") || text.starts_with("extern \"C\"")) finish();
        }
      } else if (c == ';' && depth_ == 0) {
        finish();
      }
    }
    current_ += '\n';
  }
  [[nodiscard]] const std::vector<std::string>& all() const { return all_; }

 private:
  void finish() {
    std::string text = collapsed(current_);
    if (!text.empty() && text != ";") all_.push_back(text);
    current_.clear();
  }
  std::string current_;
  std::vector<std::string> all_;
  int depth_ = 0;
  char quote_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: top_level_names PREPROCESSED_FILE HEADER_ROOT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  const std::string root = std::string(argv[2]) + "/";
  const std::regex marker(R"re(^# \d+ "([^"]*)".*)re");
  const std::regex define(R"(^#\s*define\s+([A-Za-z_][A-Za-z0-9_]*).*)");
  bool ours = false;
  Statements statements;
  std::set<std::string> macros;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (!line.starts_with("#")) {
      if (ours) statements.feed(line);
    } else if (std::regex_match(line, match, marker)) {
      ours = match[1].str().starts_with(root);
    } else if (ours && std::regex_match(line, match, define)) {
      macros.insert(match[1]);
    }
  }

  std::set<std::string> names;
  std::vector<std::string> outside;
  // The statements can be long (a whole namespace), so they are matched by their start only.
  const std::regex versionConstant(R"(\b(Vestiquarion_macOSVersion(Number|String))\b)");
  for (const std::string& text : statements.all()) {
    std::smatch match;
    const bool ownNamespace =
        text.starts_with("namespace Vestiquarion_macOS {") || text.starts_with("namespace Vestiquarion_macOS::");
    std::string specialised;
    for (const char* start : {"template <> struct std::", "template<> struct std::", "template <> class std::"}) {
      if (text.starts_with(start) && text.find("Vestiquarion_macOS::") != std::string::npos) {
        specialised = text.substr(std::string_view(start).size() - 5);
        specialised = specialised.substr(0, specialised.find_first_of(" <"));
      }
    }
    if (ownNamespace) {
      names.insert("namespace Vestiquarion_macOS");
    } else if (!specialised.empty()) {
      names.insert("specialisation " + specialised + " for a type of Vestiquarion_macOS");
    } else if (text.starts_with("extern \"C\" {")) {
      // Every declaration inside must be one of the two version constants.
      const std::string inner = text.substr(12, text.size() - 13);
      std::size_t start = 0;
      for (std::size_t end; (end = inner.find(';', start)) != std::string::npos; start = end + 1) {
        const std::string declaration = inner.substr(start, end - start);
        if (std::regex_search(declaration, match, versionConstant)) {
          names.insert("extern \"C\" " + match[1].str());
        } else if (!collapsed(declaration).empty()) {
          outside.push_back("extern \"C\" { " + collapsed(declaration) + " }");
        }
      }
    } else {
      outside.push_back(text.substr(0, 200));
    }
  }
  for (const std::string& name : macros) {
    if (name.starts_with("VESTIQUARION_") || name.starts_with("Vestiquarion")) {
      names.insert("macro " + name);
    } else {
      outside.push_back("macro " + name);
    }
  }
  for (const std::string& name : names) std::cout << name << '\n';
  for (const std::string& text : outside) std::cerr << "outside the library's names: " << text << '\n';
  if (names.empty()) {
    std::cerr << "no declarations found under " << root << '\n';
    return 1;
  }
  return outside.empty() ? 0 : 1;
}
