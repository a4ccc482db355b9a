#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform {

// Options of base64EncodedStringWithOptions, a bit set: lines of 64 or of 76 characters, ended by a
// carriage return, a line feed or (with both or neither ending bit) both.
using NSDataBase64EncodingOptions = unsigned long long;
inline constexpr NSDataBase64EncodingOptions NSDataBase64Encoding64CharacterLineLength = 1;
inline constexpr NSDataBase64EncodingOptions NSDataBase64Encoding76CharacterLineLength = 2;
inline constexpr NSDataBase64EncodingOptions NSDataBase64EncodingEndLineWithCarriageReturn = 16;
inline constexpr NSDataBase64EncodingOptions NSDataBase64EncodingEndLineWithLineFeed = 32;

// Immutable bytes.
class VESTIQUARION_PLATFORM_EXPORT NSData : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSData";

  // A copy of the bytes; or the bytes of the vector, taken over.
  explicit NSData(std::span<const unsigned char> bytes = {});
  explicit NSData(std::vector<unsigned char>&& bytes) noexcept : bytes_(std::move(bytes)) {}

  // A copy of `length` bytes at `bytes`; the empty data. Both throw std::bad_alloc when memory runs
  // out (see NSString::stringWithUTF8String).
  [[nodiscard]] static Ref<NSData> dataWithBytes(const void* bytes, std::size_t length);
  [[nodiscard]] static Ref<NSData> data();

  // The bytes, their count, and both as a span.
  [[nodiscard]] const void* bytes() const noexcept { return bytes_.data(); }
  [[nodiscard]] std::size_t length() const noexcept { return bytes_.size(); }
  [[nodiscard]] std::span<const unsigned char> span() const noexcept { return bytes_; }
  // How many bytes after the data are allocated with it without being part of it, so that
  // parsers that read ahead in blocks may read the data where it is. Data made from bytes has at
  // least kReadableSlack such bytes (zeros).
  [[nodiscard]] std::size_t slack() const noexcept { return bytes_.capacity() - bytes_.size(); }
  // The least slack of data made from bytes.
  static constexpr std::size_t kReadableSlack = 64;

  // The bytes in Base64 (RFC 4648, standard alphabet, "=" padding). With options 0 the text is one
  // line; a line-length option breaks it into lines of that many characters, with no break after
  // the last. Empty data gives "".
  // Example: assert(NSData::dataWithBytes("\xFF", 1)->base64EncodedStringWithOptions(0)->view() == "/w==");
  [[nodiscard]] Ref<NSString> base64EncodedStringWithOptions(NSDataBase64EncodingOptions options) const;

  // "{length = 3, bytes = 0x00ff10}"; long data shows its first and last bytes around " ... ".
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSData() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace Vestiquarion_macOS::platform
