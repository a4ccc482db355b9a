#include "foundation/json/json_reader.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "foundation/json/json_error.hpp"
#include "foundation/json/json_read_problem.hpp"
#include "foundation/json/json_stepwise_reader.hpp"
#include "foundation/json/json_tape_reader.hpp"
#include "foundation/json/simdjson_kernel.hpp"
#include "foundation/objects/read_memory.hpp"
#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
static_assert(NSData::kReadableSlack >= simdjson::SIMDJSON_PADDING, "data is parsed where it is");
// How much of its buffers a parse wrote is read from the parser's own members, whose layout and
// meaning are simdjson's to change: checked against the one version they were read from.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0 &&
                  simdjson::SIMDJSON_VERSION_REVISION == 1,
              "ThreadParser reads simdjson 3.0.1's parser members");

// The thread's parser, the copy of the text with the padding the parser reads past its end and
// what building a tree takes, kept for the next read while the thread's share of the read memory
// allowance covers what they hold resident (see read_memory.hpp); beyond that, they give their
// pages back after the read.
class ThreadParser {
 public:
  ThreadParser() = default;
  ThreadParser(const ThreadParser&) = delete;
  ThreadParser& operator=(const ThreadParser&) = delete;
  ~ThreadParser() { giveBack(); }

  // The parser, with the kernel; null when memory is short.
  [[nodiscard]] simdjson::dom::parser* parserFor(std::size_t textSize) noexcept {
    if (textSize <= parser_.capacity()) return &parser_;
    // A parser too small for the text frees its buffers and takes larger ones: their pages go first.
    giveBack();
    return useKernel(parser_) ? &parser_ : nullptr;
  }

  // The text copied into the padded buffer, which grows as needed.
  [[nodiscard]] std::string_view pad(std::string_view text) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (paddedCapacity_ < needed) {
      if (padded_) releasePages(padded_.get(), paddedWritten_);
      padded_.reset();
      paddedCapacity_ = paddedWritten_ = 0;
      padded_.reset(new char[needed]);
      paddedCapacity_ = needed;
    }
    std::memcpy(padded_.get(), text.data(), text.size());
    std::memset(padded_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    paddedWritten_ = std::max(paddedWritten_, needed);
    return {padded_.get(), text.size()};
  }

  // After a successful parse, and again once its tree is built with the end of its last string
  // (null for none): notes how far into each buffer the parse wrote. Only what was written is
  // noted, so no assumption about the buffers' sizes is made.
  void noteWritten(const char* stringsEnd) noexcept {
    const std::uint64_t* tape = parser_.doc.tape.get();
    tapeWritten_ =
        std::max(tapeWritten_, ((tape[0] & simdjson::internal::JSON_VALUE_MASK) + 1) * sizeof(std::uint64_t));
    indexesWritten_ = std::max(indexesWritten_, parser_.implementation->n_structural_indexes * sizeof(std::uint32_t));
    if (stringsEnd != nullptr) {
      const char* strings = reinterpret_cast<const char*>(parser_.doc.string_buf.get());
      stringsWritten_ = std::max(stringsWritten_, static_cast<std::size_t>(stringsEnd - strings));
    }
  }

  [[nodiscard]] TapeScratch& scratch() noexcept { return scratch_; }

  // After a read: keeps the buffers if the thread's share covers what they hold, or else gives
  // them back.
  void keepOrGiveBack() noexcept {
    if (!share_.claimBeforeChunks(tapeWritten_ + indexesWritten_ + stringsWritten_ + paddedWritten_ +
                                  scratch_.bytes())) {
      giveBack();
    }
  }

  // Gives back the pages that reads wrote and frees the buffers. Also for a parser whose
  // allocation failed half-way, which may keep a size it has no buffers for.
  void giveBack() noexcept {
    if (tapeWritten_ != 0) releasePages(parser_.doc.tape.get(), tapeWritten_);
    if (indexesWritten_ != 0) releasePages(parser_.implementation->structural_indexes.get(), indexesWritten_);
    if (stringsWritten_ != 0) releasePages(parser_.doc.string_buf.get(), stringsWritten_);
    if (padded_) releasePages(padded_.get(), paddedWritten_);
    tapeWritten_ = indexesWritten_ = stringsWritten_ = paddedWritten_ = 0;
    parser_ = simdjson::dom::parser();
    padded_.reset();
    paddedCapacity_ = 0;
    scratch_.free();
    share_.resize(0);
  }

 private:
  simdjson::dom::parser parser_;
  std::unique_ptr<char[]> padded_;
  std::size_t paddedCapacity_ = 0;
  // How far reads wrote into each buffer since it was made: what it holds resident.
  std::size_t tapeWritten_ = 0;
  std::size_t indexesWritten_ = 0;
  std::size_t stringsWritten_ = 0;
  std::size_t paddedWritten_ = 0;
  TapeScratch scratch_;
  KeptShare share_;
};

// Calls keepOrGiveBack when the read is done, however it ends.
class AfterRead {
 public:
  explicit AfterRead(ThreadParser& parser) noexcept : parser_(parser) {}
  AfterRead(const AfterRead&) = delete;
  AfterRead& operator=(const AfterRead&) = delete;
  ~AfterRead() { parser_.keepOrGiveBack(); }

 private:
  ThreadParser& parser_;
};

// A copy of the text with the padding the parsers read past its end; a large one gives its pages
// back when it goes.
class PaddedCopy {
 public:
  PaddedCopy() = default;
  PaddedCopy(const PaddedCopy&) = delete;
  PaddedCopy& operator=(const PaddedCopy&) = delete;
  ~PaddedCopy() { giveBack(); }

  std::string_view of(std::string_view text) {
    giveBack();
    copy_.emplace(text);
    return *copy_;
  }

 private:
  void giveBack() noexcept {
    if (copy_ && copy_->size() >= kPagesReleasedFrom) releasePages(copy_->data(), copy_->size());
  }

  std::optional<simdjson::padded_string> copy_;
};

}  // namespace

id readJSON(std::span<const unsigned char> data, std::size_t readableAfter, NSJSONReadingOptions options,
            Ref<NSError>* error) {
  if (error != nullptr) *error = nullptr;
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const std::size_t skipped = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  text.remove_prefix(skipped);
  auto refuse = [&](const ReadProblem& problem) -> id {
    reportReadError(error, problem.what, data, skipped + problem.offset);
    return nullptr;
  };
  if (text.empty()) return refuse({"No JSON text", 0});
  if (text.size() > simdjson::SIMDJSON_MAXSIZE_BYTES) return refuse(locateIndexingProblem(simdjson::CAPACITY, text));

  // Out of memory is a refusal like any other; what was built goes with the builder.
  try {
    PaddedCopy ownText;
    // Without the thread's parser (memory is short, or the thread is ending) the read has its own.
    std::unique_ptr<ThreadParser> own;
    ThreadParser* kept = ThreadObject<ThreadParser>::get();
    if (kept == nullptr) {
      own = std::make_unique<ThreadParser>();
      kept = own.get();
    }
    const AfterRead afterRead(*kept);
    simdjson::dom::parser* parser = kept->parserFor(text.size());
    if (parser == nullptr) return refuse(locateIndexingProblem(simdjson::MEMALLOC, text));
    const std::string_view padded = readableAfter < simdjson::SIMDJSON_PADDING ? kept->pad(text) : text;
    simdjson::dom::element root;
    const simdjson::error_code code = parser->parse(padded.data(), padded.size(), false).get(root);
    if (code == simdjson::SUCCESS) {
      kept->noteWritten(nullptr);
      TapeTree read = treeFromTape(root, text.size(), options, kept->scratch());
      kept->noteWritten(read.stringsEnd);
      if (read.tree) return std::move(read.tree);
    } else if (code == simdjson::MEMALLOC) {
      kept->giveBack();
      return refuse(locateIndexingProblem(code, text));
    }
    // The tape parser refused the text or the tree: the stepwise reader reads what the tape cannot
    // hold and says where the rest goes wrong. Where it stops on a bad text depends on what follows
    // the text, so it reads from zeros there, not from whatever the data's slack holds.
    ReadProblem problem;
    id tree = readStepwise(padded.data() == text.data() ? ownText.of(text) : padded, options, problem);
    if (!tree) return refuse(problem);
    return tree;
  } catch (const std::bad_alloc&) {
    return refuse(locateIndexingProblem(simdjson::MEMALLOC, text));
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
