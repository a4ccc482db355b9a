// JSONObjectOrNull on trees of every kind built from the input (text, numbers, booleans, dates,
// data, sets, opaque values, arrays, dictionaries with and without text keys, shared containers and
// mutable dictionaries that contain themselves): the result is never nil, the writer always takes
// it unless it holds a non-finite number, and converting the result again changes nothing.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/json/json_object_or_null.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace {

using platform::id;

void check(bool condition) {
  if (!condition) std::abort();
}

class TreeBuilder {
 public:
  TreeBuilder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  ~TreeBuilder() {
    // Cycles would outlive the run otherwise.
    for (const auto& dictionary : mutables_) dictionary->removeAllObjects();
  }

  id build(int depth) {
    if (position_ >= size_ || ++nodes_ > kMostNodes || depth > kDeepest) return platform::NSNull::null();
    switch (byte() % 14) {
      case 0:
        return nullptr;
      case 1:
        return platform::NSNull::null();
      case 2:
        return platform::box(text());
      case 3:
        return platform::box(static_cast<long long>(word()));
      case 4:
        return platform::box(word());
      case 5: {
        const double value = floating();
        nonFinite_ = nonFinite_ || !std::isfinite(value);
        return platform::box(value);
      }
      case 6:
        return platform::box(byte() % 2 == 0);
      case 7:
        return platform::NSDate::dateWithTimeIntervalSince1970(floating());
      case 8: {
        const std::string bytes = text();
        return platform::NSData::dataWithBytes(bytes.data(), bytes.size());
      }
      case 9:
        return platform::box(std::set<int>{byte(), byte()});
      case 10:
        return platform::box(std::chrono::seconds(byte()));
      case 11: {
        std::vector<id> elements;
        for (int count = byte() % 8; count > 0; --count) elements.push_back(build(depth + 1));
        return remember(platform::make<platform::NSArray>(std::move(elements)));
      }
      case 12: {
        std::vector<platform::NSDictionary::Entry> entries;
        for (int count = byte() % 8; count > 0; --count) {
          id key = byte() % 16 == 0 ? id(platform::box(static_cast<long long>(byte()))) : id(platform::box(text()));
          entries.emplace_back(std::move(key), build(depth + 1));
        }
        return remember(platform::make<platform::NSDictionary>(std::move(entries)));
      }
      default: {
        if (!containers_.empty() && byte() % 2 == 0) return containers_[byte() % containers_.size()];
        auto dictionary = platform::NSMutableDictionary::dictionary();
        mutables_.push_back(dictionary);
        remember(dictionary);
        for (int count = byte() % 4; count > 0; --count) {
          dictionary->setObjectForKey(build(depth + 1), platform::box(text()));
        }
        return dictionary;
      }
    }
  }

  [[nodiscard]] bool hasNonFiniteNumber() const noexcept { return nonFinite_; }

 private:
  static constexpr int kMostNodes = 5000;
  static constexpr int kDeepest = 600;

  id remember(id container) {
    containers_.push_back(container);
    return container;
  }

  unsigned char byte() { return position_ < size_ ? data_[position_++] : 0; }

  std::uint64_t word() {
    std::uint64_t value = 0;
    const std::size_t count = std::min<std::size_t>(sizeof value, size_ - std::min(position_, size_));
    std::memcpy(&value, data_ + position_, count);
    position_ += count;
    return value;
  }

  double floating() {
    const std::uint64_t bits = word();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // Up to 15 bytes, not necessarily UTF-8.
  std::string text() {
    const std::size_t length = std::min<std::size_t>(byte() % 16, size_ - std::min(position_, size_));
    std::string bytes(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return bytes;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  int nodes_ = 0;
  bool nonFinite_ = false;
  std::vector<id> containers_;
  std::vector<platform::Ref<platform::NSMutableDictionary>> mutables_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kPatterns[] = {"yyyy-MM-dd", "HH:mm:ss.SSS", "EEEE d MMMM y G", "'unclosed", ""};
  const std::string_view pattern = size == 0 ? kPatterns[0] : kPatterns[data[0] % std::size(kPatterns)];
  TreeBuilder builder(data, size);
  const id tree = builder.build(0);
  const id converted = Vestiquarion_macOS::JSONObjectOrNull(tree, pattern);
  check(converted != nullptr);

  platform::Ref<platform::NSError> error;
  const auto text =
      platform::NSJSONSerialization::dataWithJSONObject(converted, platform::NSJSONWritingFragmentsAllowed, &error);
  if (!text) {
    check(builder.hasNonFiniteNumber());
    const auto reason = platform::ref_cast<platform::NSString>(
        error->userInfo()->objectForKey(platform::box(platform::NSDebugDescriptionErrorKey)));
    check(reason && reason->view().starts_with("Non-finite number"));
    return 0;
  }
  const auto again = platform::NSJSONSerialization::dataWithJSONObject(
      Vestiquarion_macOS::JSONObjectOrNull(converted, pattern), platform::NSJSONWritingFragmentsAllowed);
  check(again && again->isEqual(text.get()));
  return 0;
}
