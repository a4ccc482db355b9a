#include "foundation/collection_description.hpp"

#include "platform/foundation/array.hpp"
#include "platform/foundation/dictionary.hpp"
#include "platform/foundation/set.hpp"
#include "platform/foundation/string.hpp"

namespace platform::internal {

namespace {

constexpr int kDeepestLevel = 64;

bool isPlainWord(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '.' || c == '$' || c == '/' || c == ':';
    if (!plain) return false;
  }
  return true;
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
}

template <class Objects>
void appendList(std::string& out, const Objects& objects, int level, std::string_view open, std::string_view close) {
  out += open;
  out += '\n';
  bool first = true;
  for (const id& object : objects) {
    if (!first) out += ",\n";
    first = false;
    appendIndent(out, level + 1);
    appendNestedDescription(out, object.get(), level + 1);
  }
  if (!first) out += '\n';
  appendIndent(out, level);
  out += close;
}

}  // namespace

void appendIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 4, ' '); }

void appendNestedDescription(std::string& out, const NSObject* object, int level) {
  if (object == nullptr) {
    out += "(null)";
    return;
  }
  const bool isCollection = dynamic_cast<const NSArray*>(object) || dynamic_cast<const NSDictionary*>(object) ||
                            dynamic_cast<const NSSet*>(object);
  if (isCollection && level > kDeepestLevel) {
    out += "...";
    return;
  }
  if (const auto* text = dynamic_cast<const NSString*>(object)) {
    if (isPlainWord(text->view())) {
      out += text->view();
    } else {
      appendQuoted(out, text->view());
    }
  } else if (const auto* array = dynamic_cast<const NSArray*>(object)) {
    appendList(out, array->objects(), level, "(", ")");
  } else if (const auto* set = dynamic_cast<const NSSet*>(object)) {
    appendList(out, set->allObjects(), level, "{(", ")}");
  } else if (const auto* dictionary = dynamic_cast<const NSDictionary*>(object)) {
    out += "{\n";
    for (const auto& [key, value] : dictionary->entries()) {
      appendIndent(out, level + 1);
      appendNestedDescription(out, key.get(), level + 1);
      out += " = ";
      appendNestedDescription(out, value.get(), level + 1);
      out += ";\n";
    }
    appendIndent(out, level);
    out += '}';
  } else {
    out += object->description();
  }
}

}  // namespace platform::internal
