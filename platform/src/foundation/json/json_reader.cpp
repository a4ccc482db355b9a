#include "foundation/json/json_reader.hpp"

#include <simdjson.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "foundation/json/json_error.hpp"
#include "foundation/json/json_read_problem.hpp"
#include "foundation/json/json_stepwise_reader.hpp"
#include "foundation/json/json_tape_reader.hpp"
#include "foundation/objects/page_release.hpp"
#include "foundation/json/simdjson_kernel.hpp"
#include "foundation/objects/thread_object.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
static_assert(NSData::kReadableSlack >= simdjson::SIMDJSON_PADDING, "data is parsed where it is");
// A thread keeps its parser's buffers for the next document: any thread for documents up to
// kKeptByEveryThread, and larger ones only while all threads together keep no more than
// kKeptByAllThreads beyond that. Other documents get a parser of their own whose memory goes back
// to the allocator with the document, so that many threads that once read a large document do not
// each hold on to a parser of its size.
constexpr std::size_t kKeptByEveryThread = std::size_t{1} << 20;
constexpr std::size_t kKeptByAllThreads = std::size_t{8} << 20;
constexpr std::size_t kLargestKept = std::size_t{4} << 20;

std::atomic<std::size_t>& keptBeyondEveryThread() noexcept {
  static std::atomic<std::size_t> kept{0};
  return kept;
}

// The thread's parser, and the share of kKeptByAllThreads that it holds.
struct ThreadParser {
  simdjson::dom::parser parser;
  // The text of the current document with the padding the parser reads past its end.
  std::unique_ptr<char[]> padded;
  std::size_t paddedCapacity = 0;
  std::size_t share = 0;

  // The text copied into `padded`, which grows as needed.
  std::string_view pad(std::string_view text) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (paddedCapacity < needed) {
      padded.reset();
      paddedCapacity = 0;
      padded.reset(new char[needed]);
      paddedCapacity = needed;
    }
    std::memcpy(padded.get(), text.data(), text.size());
    std::memset(padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return {padded.get(), text.size()};
  }

  ThreadParser() = default;
  ThreadParser(const ThreadParser&) = delete;
  ThreadParser& operator=(const ThreadParser&) = delete;
  ~ThreadParser() { keptBeyondEveryThread().fetch_sub(share, std::memory_order_relaxed); }

  // Whether this parser may take a document of the size and keep its buffers afterwards.
  bool mayKeep(std::size_t size) noexcept {
    if (size <= kKeptByEveryThread || size <= kKeptByEveryThread + share) return true;
    if (size > kLargestKept) return false;
    const std::size_t more = size - kKeptByEveryThread - share;
    std::atomic<std::size_t>& kept = keptBeyondEveryThread();
    std::size_t now = kept.load(std::memory_order_relaxed);
    do {
      if (now + more > kKeptByAllThreads) return false;
    } while (!kept.compare_exchange_weak(now, now + more, std::memory_order_relaxed));
    share += more;
    return true;
  }
};

// Gives back the pages that a successful parse wrote into a parser of the read's own before the
// parser is freed (see releasePages): its tape, structural indexes and strings grow with the text.
// Only what was written is touched, so no assumption about the buffers' sizes is made.
void releaseWrittenPages(simdjson::dom::parser& parser, const char* stringsEnd) noexcept {
  std::uint64_t* tape = parser.doc.tape.get();
  releasePages(tape, ((tape[0] & simdjson::internal::JSON_VALUE_MASK) + 1) * sizeof(std::uint64_t));
  simdjson::internal::dom_parser_implementation& indexing = *parser.implementation;
  releasePages(indexing.structural_indexes.get(), indexing.n_structural_indexes * sizeof(std::uint32_t));
  if (stringsEnd != nullptr) {
    char* strings = reinterpret_cast<char*>(parser.doc.string_buf.get());
    releasePages(strings, static_cast<std::size_t>(stringsEnd - strings));
  }
}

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
    std::unique_ptr<simdjson::dom::parser> ownParser;
    // Without the thread's parser (memory is short, or the thread is ending) the read has its own.
    ThreadParser* kept = ThreadObject<ThreadParser>::get();
    const bool keep = kept != nullptr && kept->mayKeep(text.size());
    simdjson::dom::parser* parser = keep ? &kept->parser : nullptr;
    if (!keep) {
      ownParser = std::make_unique<simdjson::dom::parser>();
      parser = ownParser.get();
    }
    if (!useKernel(*parser)) return refuse(locateIndexingProblem(simdjson::MEMALLOC, text));
    std::string_view padded = text;
    if (readableAfter < simdjson::SIMDJSON_PADDING) {
      if (keep) {
        padded = kept->pad(text);
      } else {
        padded = ownText.of(text);
      }
    }
    simdjson::dom::element root;
    const simdjson::error_code code = parser->parse(padded.data(), padded.size(), false).get(root);
    if (code == simdjson::SUCCESS) {
      TapeTree read = treeFromTape(root, text.size(), options);
      if (ownParser) releaseWrittenPages(*ownParser, read.stringsEnd);
      if (read.tree) return std::move(read.tree);
    } else if (code == simdjson::MEMALLOC) {
      // A parser whose allocation failed half-way may keep a size it has no buffers for.
      if (keep) kept->parser = simdjson::dom::parser();
      return refuse(locateIndexingProblem(code, text));
    }
    // The tape parser refused the text or the tree: the stepwise reader reads what the tape cannot
    // hold and says where the rest goes wrong. Where it stops on a bad text depends on what follows
    // the text, so it reads from zeros there, not from whatever the data's slack holds.
    if (padded.data() == text.data()) padded = ownText.of(text);
    ReadProblem problem;
    id tree = readStepwise(padded, options, problem);
    if (!tree) return refuse(problem);
    return tree;
  } catch (const std::bad_alloc&) {
    return refuse(locateIndexingProblem(simdjson::MEMALLOC, text));
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
