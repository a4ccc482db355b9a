// The JSON reader's ways of building a tree agree on any bytes: the text read where it lies (data
// with slack of zeros, or of leftover bytes) and from a copy (data without slack), and, for a text
// that reads, the tape and the stepwise reader, which takes over the whole text when an integer
// beyond 64 bits is in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_trees.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSJSONSerialization;

constexpr auto kRead = vq::platform::NSJSONReadingFragmentsAllowed;

void check(bool condition) {
  if (!condition) std::abort();
}

// The text in data whose slack holds bytes that closing a value or a string would need.
vq::platform::id readWithLeftovers(std::string_view text) {
  constexpr std::string_view kLeftovers = "]}\"0e5 ]}\"\\";
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.reserve(text.size() + 16 * kLeftovers.size());
  for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), kLeftovers.begin(), kLeftovers.end());
  bytes.resize(text.size());
  return NSJSONSerialization::JSONObjectWithData(vq::platform::make<vq::platform::NSData>(std::move(bytes)), kRead);
}

vq::platform::id read(std::string_view text, bool withSlack) {
  if (withSlack) {
    return NSJSONSerialization::JSONObjectWithData(vq::platform::NSData::dataWithBytes(text.data(), text.size()),
                                                   kRead);
  }
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.shrink_to_fit();
  return NSJSONSerialization::JSONObjectWithData(vq::platform::make<vq::platform::NSData>(std::move(bytes)), kRead);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vq::platform::id inPlace = read(text, true);
  const vq::platform::id copied = read(text, false);
  const vq::platform::id amidLeftovers = readWithLeftovers(text);
  check(bool(inPlace) == bool(copied));
  check(bool(inPlace) == bool(amidLeftovers));
  if (!inPlace) return 0;
  check(treeDifference(inPlace.get(), copied.get()).empty());
  check(treeDifference(inPlace.get(), amidLeftovers.get()).empty());

  // Wrapped, the value is one level deeper, and a byte order mark is no longer at the start.
  if (text.starts_with("\xEF\xBB\xBF")) return 0;
  // Appended rather than concatenated: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
  std::string wrapped = "[";
  wrapped.append(text).append(",100000000000000000000000]");
  const auto array = vq::platform::ref_cast<vq::platform::NSArray>(read(wrapped, true));
  if (!array) {
    check(text.find_first_of("[{") != std::string_view::npos);
    return 0;
  }
  check(array->count() == 2);
  check(treeDifference(inPlace.get(), array->objectAtIndex(0).get()).empty());
  return 0;
}
