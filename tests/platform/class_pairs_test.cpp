/*
 * Checks how runtime classes come into being, either by allocating and registering a pair, by a
 * combined look-up-or-register call, or by boxing a C++ type that has no platform class.
 * Registered classes stay in the process, so the tests use distinct class names and cannot meet
 * each other's leftovers. The single-threaded tests fix the rules for names, superclasses and
 * alloc. The concurrent ones then repeat alloc and first-time boxing from several threads and
 * compare the outcome after joining them.
 */
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

// A caller's type that happens to share its name with a platform class.
struct NSDate {};

namespace {

using vq::platform::Class;
using vq::platform::id;
using vq::platform::msgSend;

TEST(RuntimeClassPairs, NamesMustBeWellFormedText) {
  struct Case {
    const char* name;
    std::string_view bytes;
    bool accepted;
  };
  // The refused byte runs each break one UTF-8 rule: C0 AF spells "/" in two bytes, ED A0 80 would
  // be U+D800, E2 82 lacks its third byte, and F4 90 80 80 would be U+110000.
  const Case cases[] = {
      {"empty", "", false},
      {"stray continuation byte", "ClassPairs\x80", false},
      {"byte FF", "ClassPairs\xFF" "Name", false},
      {"overlong slash", "ClassPairs\xC0\xAF", false},
      {"surrogate", "ClassPairs\xED\xA0\x80", false},
      {"cut short", "ClassPairs\xE2\x82", false},
      {"beyond U+10FFFF", "ClassPairs\xF4\x90\x80\x80", false},
      {"accented", "ClassPairs.Caf\xC3\xA9", true},
      {"ASCII", "ClassPairs.Plain", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Class made = vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), c.bytes);
    EXPECT_EQ(made != nullptr, c.accepted);
    if (made != nullptr) vq::platform::objc_registerClassPair(made);
    // For a refused name this must fail as allocation did, so the combined call is no way round
    // the check. For an accepted one it must return the pair registered just above.
    Class found = vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), c.bytes);
    EXPECT_EQ(found != nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(found, made) << "the registered class is found, not made again";
    }
  }
}

TEST(RuntimeClassPairs, LookUpOrRegisterMakesOnce) {
  Class first = vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), "ClassPairsOnce");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(vq::platform::objc_getClass("ClassPairsOnce"), first);
  EXPECT_EQ(vq::platform::class_getSuperclass(first), vq::platform::NSObject::classObject());
  // The name alone decides: asking with NSNumber as superclass still returns the class made under
  // NSObject, and its superclass is not compared.
  EXPECT_EQ(vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSNumber::classObject(), "ClassPairsOnce"), first);
  // A pair that is made but not registered yet is nobody's to hand out.
  Class pending = vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), "ClassPairsPending");
  ASSERT_NE(pending, nullptr);
  // While the pair is pending, the call answers null: it neither returns the unfinished class nor
  // makes a second one of that name. Registering the pair makes the same call succeed.
  EXPECT_EQ(vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), "ClassPairsPending"),
            nullptr);
  vq::platform::objc_registerClassPair(pending);
  EXPECT_EQ(vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), "ClassPairsPending"),
            pending);
}

TEST(RuntimeClassPairs, AllocNeverChangesASharedInstance) {
  Class null = vq::platform::NSNull::classObject();
  EXPECT_EQ(msgSend<id>(null, "alloc"), vq::platform::NSNull::null()) << "NSNull itself answers its one instance";
  Class quiet = vq::platform::objc_allocateClassPair(null, "ClassPairsQuietNull");
  ASSERT_NE(quiet, nullptr);
  vq::platform::objc_registerClassPair(quiet);
  // NSNull's alloc answers the one shared object, so a subclass gets nothing. Handing that object
  // out as an instance of the subclass would change its class for everybody, which the checks on
  // null() below would show.
  EXPECT_EQ(msgSend<id>(quiet, "alloc"), nullptr);
  EXPECT_EQ(vq::platform::class_createInstance(quiet), nullptr);
  EXPECT_EQ(vq::platform::NSNull::null()->getClass(), null);
  EXPECT_EQ(vq::platform::NSNull::null()->description(), "<null>");
  // Classes whose factory makes a new object still get instances of their own class.
  Class number = vq::platform::objc_allocateClassPair(vq::platform::NSNumber::classObject(), "ClassPairsNumber");
  ASSERT_NE(number, nullptr);
  vq::platform::objc_registerClassPair(number);
  id instance = msgSend<id>(number, "alloc");
  // Must stop the test here, since the next line dereferences the instance.
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->getClass(), number);
}

// Each thread has its own subclass and mixes refused allocs with reads of the shared null. A
// moment in which alloc gave that null another class would show up as a wrong class or a wrong
// description in some thread.
TEST(RuntimeConcurrency, SubclassesOfNSNullAllocatedWhileOthersReadIt) {
  constexpr int kThreads = 8;
  Class null = vq::platform::NSNull::classObject();
  // The threads only count, and the expectations run once after the joins. wrongClass also counts
  // wrong descriptions.
  std::atomic<int> wrongClass{0};
  std::atomic<int> instances{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string name = "ClassPairsNullConcurrency" + std::to_string(t);
      Class mine = vq::platform::objc_lookUpOrRegisterClass(null, name);
      for (int i = 0; i < 500; ++i) {
        if (msgSend<id>(mine, "alloc")) ++instances;
        if (vq::platform::NSNull::null()->getClass() != null) ++wrongClass;
        if (vq::platform::box(std::vector<std::optional<int>>{std::nullopt})->description() != "(\n    <null>\n)") {
          ++wrongClass;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(instances.load(), 0);
  EXPECT_EQ(wrongClass.load(), 0);
}

// Types that no test boxes before this one, so that the first boxings race.
template <int N>
struct FreshType {};

// Expands to one box call per index, so an index sequence of 64 boxes FreshType<0> to
// FreshType<63> in that order. namesOf expands the same way, which lets position n in both results
// stand for the same type.
template <std::size_t... N>
std::vector<id> boxEach(std::index_sequence<N...>) {
  return {vq::platform::box(FreshType<static_cast<int>(N)>{})...};
}

template <std::size_t... N>
std::vector<std::string> namesOf(std::index_sequence<N...>) {
  return {vq::platform::typeName<FreshType<static_cast<int>(N)>>()...};
}

TEST(BoxConcurrency, NewTypesGetTheSameClassWhicheverThreadBoxesFirst) {
  constexpr int kThreads = 16;
  constexpr std::size_t kTypes = 64;
  // A starting gate: each thread counts itself in and spins until the count is zero, so none
  // begins boxing before all 16 are running.
  std::atomic<int> waiting{kThreads};
  // Sized before the threads start, so each one assigns only its own element and no lock is
  // needed.
  std::vector<std::vector<id>> boxed(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      boxed[static_cast<std::size_t>(t)] = boxEach(std::make_index_sequence<kTypes>());
    });
  }
  for (auto& thread : threads) thread.join();
  const std::vector<std::string> names = namesOf(std::make_index_sequence<kTypes>());
  for (std::size_t type = 0; type < kTypes; ++type) {
    SCOPED_TRACE(type);
    // Thread 0's class serves as the reference. It must be a direct subclass of OpaqueValue named
    // after the C++ type, and the other threads' objects must have that very class, not a second
    // one of equal name.
    Class cls = boxed[0][type]->getClass();
    EXPECT_NE(cls, vq::platform::OpaqueValue::classObject());
    EXPECT_EQ(vq::platform::class_getSuperclass(cls), vq::platform::OpaqueValue::classObject());
    EXPECT_EQ(vq::platform::class_getName(cls), names[type]);
    for (const auto& objects : boxed) EXPECT_EQ(objects[type]->getClass(), cls);
  }
}

// The global NSDate struct yields the same type name as the platform's class. Looking a class up
// by that name alone would give the box date methods with no date behind them, so boxing falls
// back to OpaqueValue itself, without a subclass.
TEST(Box, TypeNamedLikeAPlatformClassStaysOpaque) {
  id boxed = vq::platform::box(NSDate{});
  EXPECT_EQ(vq::platform::typeName<NSDate>(), "NSDate");
  EXPECT_EQ(boxed->getClass(), vq::platform::OpaqueValue::classObject()) << "not the runtime class NSDate";
  EXPECT_FALSE(boxed->respondsToSelector("timeIntervalSince1970"));
}

}  // namespace
