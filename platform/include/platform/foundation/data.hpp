/*
 * Keeps a byte sequence in a vector that its public methods only read, and lends it out as a
 * pointer with a length or as a span, without copying.
 */
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/object.hpp"

namespace platform {

// Immutable bytes.
class PLATFORM_EXPORT NSData : public NSObject {
 public:
  static constexpr std::string_view kClassName = "NSData";

  explicit NSData(std::span<const unsigned char> bytes = {});
  // Takes over the caller's vector, so large data arrives without a copy.
  explicit NSData(std::vector<unsigned char>&& bytes) noexcept : bytes_(std::move(bytes)) {}

  [[nodiscard]] static Ref<NSData> dataWithBytes(const void* bytes, std::size_t length);
  [[nodiscard]] static Ref<NSData> data();

  // The pointer belongs to this object and lasts as long as it does; with a length of zero it may
  // be null.
  [[nodiscard]] const void* bytes() const noexcept { return bytes_.data(); }
  [[nodiscard]] std::size_t length() const noexcept { return bytes_.size(); }
  [[nodiscard]] std::span<const unsigned char> span() const noexcept { return bytes_; }

  // "{length = 3, bytes = 0x00ff10}"; long data shows its first and last bytes around " ... ".
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSData() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace platform
