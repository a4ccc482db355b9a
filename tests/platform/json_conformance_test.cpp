/*
 * Runs the JSON reader over a folder of sample files and judges each result by the prefix of the
 * file's name. A file that yields a tree is then written out, read again and compared, so the
 * writer is checked on the same data.
 */
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::NSData;
using vq::platform::NSError;
using vq::platform::NSJSONSerialization;
using vq::platform::Ref;

Ref<NSData> contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return vq::platform::make<NSData>(std::move(bytes));
}

// The public JSONTestSuite: every y_ file is read, every n_ file refused with an error, and every
// i_ file either; whatever is read writes out and reads back to an equal tree.
TEST(NSJSONSerializationConformance, JSONTestSuite) {
  const std::filesystem::path folder = VESTIQUARION_DATA_DIR "/JSONTestSuite/test_parsing";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the conformance suite is not at " << folder;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  // Directory order is unspecified; sorting makes runs report files in the same order.
  std::sort(files.begin(), files.end());
  // With an empty folder the loop below would check nothing and still pass.
  ASSERT_FALSE(files.empty());

  for (const auto& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    Ref<NSError> error;
    const id tree =
        NSJSONSerialization::JSONObjectWithData(contentsOf(file), vq::platform::NSJSONReadingFragmentsAllowed, &error);
    // Exactly one of tree and error must be set, for i_ files too.
    EXPECT_EQ(!tree, bool(error));
    if (name.starts_with("y_")) {
      EXPECT_TRUE(tree) << error->description();
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(tree);
    }
    if (!tree) continue;
    const auto text =
        NSJSONSerialization::dataWithJSONObject(tree, vq::platform::NSJSONWritingFragmentsAllowed, &error);
    ASSERT_TRUE(text) << error->description();
    const id again = NSJSONSerialization::JSONObjectWithData(text, vq::platform::NSJSONReadingFragmentsAllowed);
    ASSERT_TRUE(again);
    EXPECT_TRUE(tree->isEqual(again.get()));
  }
}

}  // namespace
