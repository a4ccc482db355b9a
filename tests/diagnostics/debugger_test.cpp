/*
 * Checks that a KXDebugger holds a scope text, that debugger() hands out one shared instance, that
 * po and pe print nothing, and that the same members answer runtime messages. Direct calls and
 * msgSend act on the same objects, so what one route writes is read back through the other. The
 * silence checks redirect the whole process's output into a temporary file. The shared instance
 * outlives a single test, so a test that writes its scope has to empty it again; the concurrency
 * tests use that instance from many threads at once.
 */
#include "Vestiquarion_macOS/diagnostics/debugger.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::debugger;
using Vestiquarion_macOS::KXDebugger;
using vq::platform::box;
using vq::platform::id;
using vq::platform::make;
using vq::platform::msgSend;
using vq::platform::NSString;
using vq::platform::Ref;

// Sends standard output and standard error, at the level of their file descriptors, into one
// temporary file until finish() hands back what was written there.
class CapturedOutput {
 public:
  // Buffers are flushed before the redirection so that text printed earlier goes to its real
  // destination and not into the capture. The duplicates keep the original descriptors reachable
  // for restore().
  CapturedOutput() {
    flushAll();
    file_ = std::tmpfile();
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    // Both descriptors now share one open file and its offset, so writes to either stream follow
    // each other instead of overwriting.
    dup2(fileno(file_), STDOUT_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  // A copy would hold the same saved descriptors and restore and close them a second time.
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  ~CapturedOutput() { restore(); }

  // Restoring comes first because it pushes text still in buffers into the file. The rewind is
  // then needed since the shared offset stands at the end of what was written.
  std::string finish() {
    restore();
    std::string written;
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) written += static_cast<char>(c);
    return written;
  }

 private:
  // The C++ streams go first, as they may pass their text on to stdio buffers, which
  // fflush(nullptr) then empties for all output streams.
  static void flushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
  }
  void restore() {
    // A saved descriptor of -1 means the output is already back, so the destructor does nothing
    // after finish(), yet still restores when a test leaves early.
    if (savedOut_ < 0) return;
    // Must happen while the descriptors still point at the file; after the dup2 calls, buffered
    // text would escape to the real output.
    flushAll();
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedErr_, STDERR_FILENO);
    close(savedOut_);
    close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }

  std::FILE* file_ = nullptr;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

// Covers a stdio buffer, a C++ stream and a bare write. The last passes no buffer and is caught
// because the redirection works on descriptors.
TEST(CapturedOutput, SeesBothStreams) {
  CapturedOutput captured;
  std::printf("out ");
  std::cerr << "err ";
  (void)!write(STDERR_FILENO, "raw", 3);
  EXPECT_EQ(captured.finish(), "out err raw");
}

TEST(KXDebugger, ScopeStartsEmptyAndHoldsTheLastWrite) {
  EXPECT_EQ(debugger()->currentScope(), "") << "the shared debugger before any write";
  auto fresh = make<KXDebugger>();
  EXPECT_EQ(fresh->currentScope(), "");
  fresh->setCurrentScope("loading");
  fresh->setCurrentScope("rendering");
  EXPECT_EQ(fresh->currentScope(), "rendering");
  fresh->setCurrentScope("bad \xC0 byte");
  EXPECT_EQ(fresh->currentScope(), "bad \uFFFD byte");
  fresh->setCurrentScope("");
  EXPECT_EQ(fresh->currentScope(), "");
  EXPECT_EQ(make<KXDebugger>()->currentScope(), "") << "scopes belong to their instance";
}

TEST(KXDebugger, SharedInstanceIsOne) {
  Ref<KXDebugger> first = debugger();
  ASSERT_TRUE(first);
  EXPECT_EQ(debugger(), first);
  EXPECT_EQ(debugger().get(), first.get());
  EXPECT_EQ(first->getClass(), KXDebugger::classObject());
}

TEST(KXDebugger, PoAndPeAreSilent) {
  auto fresh = make<KXDebugger>();
  // The scope and one of the values contain printf directives, so text mistakenly used as a format
  // string would not pass unnoticed.
  fresh->setCurrentScope("scope %s %n");
  const id values[] = {
      id(),
      box(42),
      box("text with\nnewline %s %d %n"),
      box(std::string(1 << 16, 'x')),
      box(std::vector<int>{1, 2, 3}),
      vq::platform::NSNull::null(),
      vq::platform::NSError::errorWithDomain("d", 1),
  };
  CapturedOutput captured;
  // 2 targets, 7 values and 7 calls make 98 calls under one capture. A failure message that
  // GoogleTest prints to standard output meanwhile also lands in the captured text.
  for (const Ref<KXDebugger>& target : {fresh, debugger()}) {
    for (const id& value : values) {
      EXPECT_NO_THROW({
        target->po(value);
        target->pe(value);
        target->po(value, __FILE__, "42");
        target->pe(value, "", "");
        target->po(value, "bad \xFF file", "not a number");
        msgSend(target, "po:file:line:", value, NSString::stringWithUTF8String(__FILE__), Ref<NSString>());
        msgSend(target, "pe:file:line:", value, Ref<NSString>(), NSString::stringWithUTF8String("7"));
      });
    }
  }
  EXPECT_EQ(captured.finish(), "");
  EXPECT_EQ(fresh->currentScope(), "scope %s %n") << "tracing leaves the scope alone";
}

// A debugger that keeps what po receives, to show what the plain-value forms pass on.
class RecordingDebugger : public KXDebugger {
 public:
  void po(const vq::platform::id& value, std::string_view file, std::string_view line) const override {
    // Joins value, file and line with bars, as in "42|f.cpp|7"; a null value becomes "nil", and an
    // omitted file and line arrive empty, as in "text||".
    received.push_back((value ? value->description() : std::string("nil")) + "|" + std::string(file) + "|" +
                       std::string(line));
  }
  mutable std::vector<std::string> received;
};

TEST(KXDebugger, PlainValuesAndIntegerLines) {
  const auto recorder = make<RecordingDebugger>();
  // The override's name hides the other po overloads in RecordingDebugger. Calling through the
  // base reference finds them, and their virtual call still ends in the recorder.
  const KXDebugger& debugger = *recorder;
  debugger.po(42, "f.cpp", 7);
  // A literal 0 could also be read as a null pointer; it must arrive as the number "0", while
  // nullptr below arrives as "nil".
  debugger.po(0, "f.cpp", "8");
  debugger.po("text");
  debugger.po(std::optional<int>(), "f.cpp", 9L);
  debugger.po(box(1.5), "f.cpp", 10);
  debugger.po(nullptr);
  EXPECT_EQ(recorder->received,
            (std::vector<std::string>{"42|f.cpp|7", "0|f.cpp|8", "text||", "nil|f.cpp|9", "1.5|f.cpp|10", "nil||"}));
  CapturedOutput captured;
  debugger.pe(std::vector<int>{1}, __FILE__, __LINE__);
  Vestiquarion_macOS::debugger()->po(42, __FILE__, __LINE__);
  EXPECT_EQ(captured.finish(), "");
}

TEST(KXDebuggerPublished, RuntimeClass) {
  vq::platform::Class cls = vq::platform::objc_getClass("Vestiquarion_macOS.KXDebugger");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, KXDebugger::classObject());
  EXPECT_EQ(vq::platform::class_getSuperclass(cls), vq::platform::NSObject::classObject());
  const struct {
    const char* selector;
    // Objective-C type encodings with argument offsets: "v40@0:8@16@24@32" returns void and takes
    // 40 bytes, with the receiver at 0, the selector at 8 and three objects at 16, 24 and 32.
    // Methods are compared by index, so their order counts too.
    const char* types;
  } expected[] = {
      {"currentScope", "@16@0:8"},
      {"setCurrentScope:", "v24@0:8@16"},
      {"po:file:line:", "v40@0:8@16@24@32"},
      {"pe:file:line:", "v40@0:8@16@24@32"},
      {"init", "@16@0:8"},
  };
  auto methods = vq::platform::class_copyMethodList(cls);
  ASSERT_EQ(methods.size(), std::size(expected));
  for (std::size_t i = 0; i < methods.size(); ++i) {
    SCOPED_TRACE(expected[i].selector);
    EXPECT_EQ(vq::platform::sel_getName(vq::platform::method_getName(methods[i])), expected[i].selector);
    EXPECT_EQ(vq::platform::method_getTypeEncoding(methods[i]), expected[i].types);
  }
  auto properties = vq::platform::class_copyPropertyList(cls);
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(vq::platform::property_getName(properties[0]), "currentScope");
  EXPECT_EQ(vq::platform::property_getAttributes(properties[0]), "T@\"NSString\",N,C,VcurrentScope");
  EXPECT_TRUE(vq::platform::class_copyCategoryList(cls).empty());
}

TEST(KXDebuggerPublished, MembersBySelector) {
  id made = msgSend<id>(msgSend<id>(KXDebugger::classObject(), "alloc"), "init");
  auto debuggerMade = vq::platform::ref_cast<KXDebugger>(made);
  ASSERT_TRUE(debuggerMade);
  EXPECT_EQ(msgSend<Ref<NSString>>(made, "currentScope")->view(), "");

  msgSend(made, "setCurrentScope:", NSString::stringWithUTF8String("parsing"));
  EXPECT_EQ(debuggerMade->currentScope(), "parsing");
  EXPECT_EQ(msgSend<Ref<NSString>>(made, "currentScope")->view(), "parsing");
  msgSend(made, "setCurrentScope:", Ref<NSString>());
  EXPECT_EQ(debuggerMade->currentScope(), "") << "nil is the empty text";

  debuggerMade->setCurrentScope("before init");
  EXPECT_EQ(msgSend<id>(made, "init"), made) << "init answers the receiver";
  EXPECT_EQ(debuggerMade->currentScope(), "") << "and empties the scope";

  // rfind with position 0 can match at the start alone, which makes this a prefix test; the
  // address after 0x varies.
  EXPECT_EQ(made->description().rfind("<Vestiquarion_macOS.KXDebugger: 0x", 0), 0u) << made->description();
  // The argument types are checked: the line is text, not a number.
  EXPECT_THROW(msgSend(made, "po:file:line:", id(), Ref<NSString>(), 7LL), vq::platform::NSException);
}

// A subclass made at run time inherits the members and is allocated as a KXDebugger.
TEST(KXDebuggerPublished, SubclassesInheritTheMembers) {
  vq::platform::Class tracer = vq::platform::objc_getClass("DebuggerTestTracer");
  // A class name can be registered once per process, so a repeated run of this test reuses the
  // class from the first.
  if (tracer == nullptr) {
    tracer = vq::platform::objc_allocateClassPair(KXDebugger::classObject(), "DebuggerTestTracer");
    vq::platform::objc_registerClassPair(tracer);
  }
  id made = msgSend<id>(msgSend<id>(tracer, "alloc"), "init");
  ASSERT_TRUE(vq::platform::ref_cast<KXDebugger>(made));
  EXPECT_EQ(made->getClass(), tracer);
  msgSend(made, "setCurrentScope:", NSString::stringWithUTF8String("sub"));
  EXPECT_EQ(msgSend<Ref<NSString>>(made, "currentScope")->view(), "sub");
}

TEST(DebuggerConcurrency, FirstAccessFromManyThreadsMakesOneInstance) {
  constexpr int kThreads = 16;
  // Each thread takes one off and spins until the count is 0, which happens when all 16 have
  // arrived.
  std::atomic<int> waiting{kThreads};
  std::vector<KXDebugger*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // All start together, so that the first accesses overlap.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      Ref<KXDebugger> shared = debugger();
      seen[static_cast<std::size_t>(t)] = shared.get();
      for (int i = 0; i < 100; ++i) {
        shared->po(box(i), "file", "line");
        shared->pe(id(), "", "");
        (void)shared->currentScope();
      }
    });
  }
  // Each thread writes its own slot of seen, and the joins make those writes visible before the
  // slots are compared.
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (KXDebugger* instance : seen) EXPECT_EQ(instance, seen[0]);
  EXPECT_EQ(debugger().get(), seen[0]);
}

}  // namespace

namespace {

TEST(DebuggerConcurrency, ScopeIsReadAndWrittenFromManyThreads) {
  // Each writer's texts are long enough to live on the heap, so that a torn read would show.
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::vector<std::string> texts;
  // Thread 0 writes forty a's, thread 1 forty b's, and so on to h. A mixture of two texts equals
  // none of the eight and is recognised as torn.
  for (int t = 0; t < kThreads; ++t) texts.push_back(std::string(40, static_cast<char>('a' + t)));
  Ref<KXDebugger> shared = debugger();
  std::atomic<bool> sawForeignText{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (i % 2 == 0) {
          shared->setCurrentScope(texts[static_cast<std::size_t>(t)]);
        } else {
          msgSend(id(shared), "setCurrentScope:", NSString::stringWithUTF8String(texts[static_cast<std::size_t>(t)]));
        }
        // Writes alternate by i % 2 and reads by i % 3, so six rounds cover all four pairings of
        // direct call and message: round 0 writes directly and reads by message, round 3 uses
        // messages for both. The text is copied out while the returned NSString handle is still
        // alive.
        const std::string scope =
            i % 3 == 0 ? std::string(msgSend<Ref<NSString>>(id(shared), "currentScope")->view()) : shared->currentScope();
        if (scope.empty()) continue;
        if (std::find(texts.begin(), texts.end(), scope) == texts.end()) sawForeignText = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(sawForeignText.load());
  // Empties the shared scope again, because ScopeStartsEmptyAndHoldsTheLastWrite expects it empty
  // and may run later in the same process.
  shared->setCurrentScope("");
  EXPECT_EQ(shared->currentScope(), "");
}

}  // namespace
