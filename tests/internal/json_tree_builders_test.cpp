#include "internal/json_tree_builders.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/json_documents.hpp"
#include "support/json_trees.hpp"

namespace vq = Vestiquarion_macOS;

// The reader builds a tree from simdjson's tape when the DOM parser takes the text, and stepwise
// otherwise. Called directly, each builder is held against the other on every text, whatever the
// reader would pick for it.

namespace {

using vq::platform::id;
using vq::platform::NSJSONReadingFragmentsAllowed;
using vq::platform::NSJSONReadingMutableContainers;
using vq::platform::NSJSONReadingOptions;
using vq::test::treeFromTape;
using vq::test::treeStepwise;

TEST(JSONTreeBuilders, TapeAndStepwiseBuildTheSameTree) {
  const std::vector<std::string> texts = acceptedJSONDocuments();
  ASSERT_GT(texts.size(), 3000u + 90u) << "the conformance suite or the sample documents are missing";
  // Without NSJSONReadingFragmentsAllowed both must refuse the texts with a scalar at the top.
  for (const NSJSONReadingOptions options : {NSJSONReadingOptions{0}, NSJSONReadingFragmentsAllowed,
                                             NSJSONReadingFragmentsAllowed | NSJSONReadingMutableContainers}) {
    std::size_t compared = 0;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text.substr(0, 200));
      const simdjson::padded_string padded(text);
      simdjson::error_code code;
      const id tape = treeFromTape(padded, options, &code);
      const id stepwise = treeStepwise(padded, options);
      // The suite's integers beyond 64 bits, which only the stepwise reader reads.
      if (code == simdjson::NUMBER_ERROR) {
        if ((options & NSJSONReadingFragmentsAllowed) != 0) {
          EXPECT_TRUE(stepwise);
        }
        continue;
      }
      ASSERT_EQ(code, simdjson::SUCCESS);
      ASSERT_EQ(bool(tape), bool(stepwise)) << "options " << options;
      if (!tape) continue;
      ASSERT_EQ(treeDifference(tape.get(), stepwise.get()), "") << "options " << options;
      EXPECT_TRUE(tape->isEqual(stepwise.get()));
      ++compared;
    }
    EXPECT_GT(compared, (options & NSJSONReadingFragmentsAllowed) != 0 ? texts.size() - 10 : texts.size() / 2);
  }
}

// A top-level literal with blanks after it: simdjson's own root readers refuse some of these (a
// null with any blank, a boolean with three or more), which the stepwise builder must not.
TEST(JSONTreeBuilders, TopLevelLiteralsFollowedByBlanks) {
  for (const char* literal : {"true", "false", "null", "0", "\"a\""}) {
    for (const char* blanks : {"", " ", "  ", "   ", "\t\t\t\t", "\n\r\n\r\n\r\n\r\n\r"}) {
      const std::string text = std::string(literal) + blanks;
      SCOPED_TRACE(text);
      const simdjson::padded_string padded(text);
      const id tape = treeFromTape(padded, NSJSONReadingFragmentsAllowed);
      const id stepwise = treeStepwise(padded, NSJSONReadingFragmentsAllowed);
      ASSERT_TRUE(tape);
      ASSERT_TRUE(stepwise);
      EXPECT_EQ(treeDifference(tape.get(), stepwise.get()), "");
    }
  }
  for (const char* refused : {"truex", "true x", "nul", "falsey  "}) {
    EXPECT_FALSE(treeStepwise(simdjson::padded_string(std::string(refused)), NSJSONReadingFragmentsAllowed))
        << refused;
  }
}

// The integers that the tape cannot hold: if it ever took them, the reader would stop reaching the
// stepwise reader for them, and the tests through the public API would compare the tape with itself.
TEST(JSONTreeBuilders, OnlyTheStepwiseReaderReadsIntegersBeyond64Bits) {
  const struct {
    const char* text;
    const char* asDouble;  // the same values written as the doubles they become
  } cases[] = {
      {"100000000000000000000000", "1e23"},
      {"[1,-100000000000000000000000]", "[1,-1e23]"},
      {"{\"a\":18446744073709551616,\"b\":[true]}", "{\"a\":18446744073709551616.0,\"b\":[true]}"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    const simdjson::padded_string padded{std::string(testCase.text)};
    simdjson::error_code code;
    EXPECT_FALSE(treeFromTape(padded, NSJSONReadingFragmentsAllowed, &code));
    EXPECT_EQ(code, simdjson::NUMBER_ERROR);
    const id stepwise = treeStepwise(padded, NSJSONReadingFragmentsAllowed);
    const id expected =
        treeFromTape(simdjson::padded_string{std::string(testCase.asDouble)}, NSJSONReadingFragmentsAllowed);
    ASSERT_TRUE(stepwise);
    ASSERT_TRUE(expected);
    EXPECT_EQ(treeDifference(stepwise.get(), expected.get()), "");
  }
}

// What the tape parser refuses, the stepwise reader refuses too, and says why.
TEST(JSONTreeBuilders, BothRefuseTheSuitesRefusedTexts) {
  const std::vector<std::string> texts = jsonFilesIn(VESTIQUARION_DATA_DIR "/JSONTestSuite/test_parsing", "n_");
  ASSERT_GT(texts.size(), 100u);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 200));
    const simdjson::padded_string padded(text);
    vq::platform::internal::ReadProblem problem;
    EXPECT_FALSE(treeFromTape(padded, NSJSONReadingFragmentsAllowed));
    EXPECT_FALSE(treeStepwise(padded, NSJSONReadingFragmentsAllowed, &problem));
    EXPECT_NE(problem.what, nullptr);
  }
}

}  // namespace
