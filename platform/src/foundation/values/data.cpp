/*
 * Stores a copy of some bytes, publishes NSData to the runtime with its length method, and gives
 * it a text, an equality and a hash. The factories go through make to a constructor that copies
 * the bytes and adds zeroed slack behind them. Equality compares the whole contents while the hash
 * reads only the start.
 */
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

unsigned long long lengthImplementation(Ref<NSData> self, SEL) { return self->length(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&lengthImplementation>("length"),
};
constexpr runtime::ClassDescription kNSData{
    .name = "NSData",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSData>(); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSData);

void appendHex(std::string& out, std::span<const unsigned char> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (unsigned char byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
}

}  // namespace

NSData::NSData(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return;
  // Room for the slack is reserved before the assign, so the zeros written after the last byte
  // fall within the capacity while size() still counts only the data.
  bytes_.reserve(bytes.size() + kReadableSlack);
  bytes_.assign(bytes.begin(), bytes.end());
  std::fill_n(bytes_.data() + bytes_.size(), kReadableSlack, 0);
}
NSData::~NSData() = default;

Ref<NSData> NSData::dataWithBytes(const void* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return make<NSData>();
  return make<NSData>(std::span(static_cast<const unsigned char*>(bytes), length));
}

Ref<NSData> NSData::data() { return make<NSData>(); }

std::string NSData::description() const {
  constexpr std::size_t kShownWhole = 24;
  std::string text = "{length = " + std::to_string(bytes_.size()) + ", bytes = 0x";
  std::span<const unsigned char> bytes = bytes_;
  // Data of 25 bytes is the first to be shortened: bytes 0 to 15 and 17 to 24 are shown, and byte
  // 16 is left out.
  if (bytes.size() <= kShownWhole) {
    appendHex(text, bytes);
  } else {
    appendHex(text, bytes.first(16));
    text += " ... ";
    appendHex(text, bytes.last(8));
  }
  text += '}';
  return text;
}

bool NSData::isEqual(const NSObject* other) const noexcept {
  const auto* data = dynamic_cast<const NSData*>(other);
  return data != nullptr && data->bytes_ == bytes_;
}

std::size_t NSData::hash() const noexcept {
  // Equal data has equal first 80 bytes, so it hashes alike at a bounded cost. Data that differs
  // only later collides and is told apart by isEqual.
  const auto* first = reinterpret_cast<const char*>(bytes_.data());
  return std::hash<std::string_view>{}(std::string_view(first, std::min<std::size_t>(bytes_.size(), 80)));
}

PLATFORM_DEFINE_CLASS_OBJECT(NSData)

}  // namespace Vestiquarion_macOS::platform
