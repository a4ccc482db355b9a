// JSONObjectOrNull on trees of every kind built from the input (text, numbers, booleans, dates,
// data, sets, opaque values, arrays, dictionaries with and without text keys, shared containers and
// mutable dictionaries that contain themselves): the result is never nil, the writer takes it
// unless it holds a non-finite number or its text is longer than the bound given (shared
// containers make a text grow as 2^depth from a few hundred bytes of input), and converting the
// result again changes nothing.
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

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;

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
    if (position_ >= size_ || ++nodes_ > kMostNodes || depth > kDeepest) return vq::platform::NSNull::null();
    switch (byte() % 14) {
      case 0:
        return nullptr;
      case 1:
        return vq::platform::NSNull::null();
      case 2:
        return vq::platform::box(text());
      case 3:
        return vq::platform::box(static_cast<long long>(word()));
      case 4:
        return vq::platform::box(word());
      case 5: {
        const double value = floating();
        nonFinite_ = nonFinite_ || !std::isfinite(value);
        return vq::platform::box(value);
      }
      case 6:
        return vq::platform::box(byte() % 2 == 0);
      case 7:
        return vq::platform::NSDate::dateWithTimeIntervalSince1970(floating());
      case 8: {
        const std::string bytes = text();
        return vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size());
      }
      case 9:
        return vq::platform::box(std::set<int>{byte(), byte()});
      case 10:
        return vq::platform::box(std::chrono::seconds(byte()));
      case 11: {
        std::vector<id> elements;
        for (int count = byte() % 8; count > 0; --count) elements.push_back(build(depth + 1));
        return remember(vq::platform::make<vq::platform::NSArray>(std::move(elements)));
      }
      case 12: {
        std::vector<vq::platform::NSDictionary::Entry> entries;
        for (int count = byte() % 8; count > 0; --count) {
          id key =
              byte() % 16 == 0 ? id(vq::platform::box(static_cast<long long>(byte()))) : id(vq::platform::box(text()));
          entries.emplace_back(std::move(key), build(depth + 1));
        }
        return remember(vq::platform::make<vq::platform::NSDictionary>(std::move(entries)));
      }
      default: {
        if (!containers_.empty() && byte() % 2 == 0) return containers_[byte() % containers_.size()];
        auto dictionary = vq::platform::NSMutableDictionary::dictionary();
        mutables_.push_back(dictionary);
        remember(dictionary);
        for (int count = byte() % 4; count > 0; --count) {
          // The object's bytes come before the key's.
          id object = build(depth + 1);
          dictionary->setObjectForKey(std::move(object), vq::platform::box(text()));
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
  std::vector<vq::platform::Ref<vq::platform::NSMutableDictionary>> mutables_;
};

// Long enough for any tree of distinct parts the builder makes; shared ones may pass it.
constexpr std::size_t kLongestText = std::size_t{1} << 20;

vq::platform::Ref<vq::platform::NSData> written(const id& tree, vq::platform::Ref<vq::platform::NSError>* error) {
  return vq::platform::NSJSONSerialization::dataWithJSONObjectNoLongerThan(
      tree, vq::platform::NSJSONWritingFragmentsAllowed, kLongestText, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kPatterns[] = {"yyyy-MM-dd", "HH:mm:ss.SSS", "EEEE d MMMM y G", "'unclosed", ""};
  const std::string_view pattern = size == 0 ? kPatterns[0] : kPatterns[data[0] % std::size(kPatterns)];
  TreeBuilder builder(data, size);
  const id tree = builder.build(0);
  const id converted = Vestiquarion_macOS::JSONObjectOrNull(tree, pattern);
  check(converted != nullptr);

  vq::platform::Ref<vq::platform::NSError> error;
  const auto text = written(converted, &error);
  if (!text) {
    const auto reason = vq::platform::ref_cast<vq::platform::NSString>(
        error->userInfo()->objectForKey(vq::platform::box(vq::platform::NSDebugDescriptionErrorKey)));
    check(reason != nullptr);
    check((builder.hasNonFiniteNumber() && reason->view().starts_with("Non-finite number")) ||
          reason->view().starts_with("A text longer than") || reason->view().starts_with("Out of memory"));
    return 0;
  }
  const auto again = written(Vestiquarion_macOS::JSONObjectOrNull(converted, pattern), nullptr);
  check(again && again->isEqual(text.get()));
  return 0;
}
