// The JSON reader's ways of building a tree agree on any bytes: the text read where it lies (data
// with slack of zeros, or of leftover bytes) and from a copy (data without slack), and the tape and
// the stepwise builder, called directly, on every text the tape parser takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "internal/json_tree_builders.hpp"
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

  // The reader skips a byte order mark before it hands the text to a builder.
  if (text.starts_with("\xEF\xBB\xBF")) return 0;
  // The reader builds from the tape whatever the tape parser takes, and stepwise the rest: the
  // stepwise builder must build the same tree in either case.
  const simdjson::padded_string padded(text);
  simdjson::error_code code;
  const vq::platform::id tape = vq::test::treeFromTape(padded, kRead, &code);
  const vq::platform::id stepwise = vq::test::treeStepwise(padded, kRead);
  check(bool(tape) == (code == simdjson::SUCCESS));
  if (tape) check(treeDifference(inPlace.get(), tape.get()).empty());
  check(bool(stepwise));
  check(treeDifference(inPlace.get(), stepwise.get()).empty());
  return 0;
}
