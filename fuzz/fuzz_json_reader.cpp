// The JSON reader on any bytes: it never crashes and refuses with an error; whatever it reads,
// written compact (or pretty) and read again, gives an equal tree, which writes to the same text.
// JSON::fromData agrees with the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSJSONSerialization;

constexpr auto kRead = vq::platform::NSJSONReadingFragmentsAllowed;
constexpr auto kWrite = vq::platform::NSJSONWritingFragmentsAllowed;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = vq::platform::NSData::dataWithBytes(data, size);
  vq::platform::Ref<vq::platform::NSError> error;
  const vq::platform::id tree = NSJSONSerialization::JSONObjectWithData(bytes, kRead, &error);
  check(bool(tree) != bool(error));
  check(bool(Vestiquarion_macOS::JSON::fromData(bytes)) == bool(tree));
  if (!tree) return 0;

  const auto compact = NSJSONSerialization::dataWithJSONObject(tree, kWrite, &error);
  check(compact && !error);
  const vq::platform::id again = NSJSONSerialization::JSONObjectWithData(compact, kRead);
  check(again && tree->isEqual(again.get()));
  const auto compactAgain = NSJSONSerialization::dataWithJSONObject(again, kWrite);
  check(compactAgain && compactAgain->isEqual(compact.get()));

  const auto pretty = NSJSONSerialization::dataWithJSONObject(tree, kWrite | vq::platform::NSJSONWritingPrettyPrinted);
  check(pretty != nullptr);
  const vq::platform::id fromPretty = NSJSONSerialization::JSONObjectWithData(pretty, kRead);
  check(fromPretty && tree->isEqual(fromPretty.get()));
  return 0;
}
