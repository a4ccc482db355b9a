/*
 * Exercises the runtime that finds classes and selectors by name and calls methods through
 * messages. Type encodings derived from C++ signatures are checked first, since a call is matched
 * against them. Then come the class and metaclass links, selectors, and messages that must
 * succeed, convert their arguments or be refused with an exception. Later tests make classes at
 * run time in the required order: allocate the pair, add methods, register it, then send messages.
 * Registered names stay taken for the life of the process, so each test class has a name of its
 * own.
 */
#include "Vestiquarion_macOS/platform/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::Class;
using vq::platform::id;
using vq::platform::msgSend;
using vq::platform::NSException;
using vq::platform::Ref;
using vq::platform::SEL;

// An encoding is the result type, the total size of the arguments, then each argument with its
// offset. The receiver at 0 and the selector at 8 are always there, so a method's own arguments
// start at 16.
TEST(RuntimeEncoding, DerivedFromSignatures) {
  using vq::platform::runtime::methodEncoding;
  static_assert(methodEncoding<id>().view() == "@16@0:8");
  static_assert(methodEncoding<id, Ref<vq::platform::NSString>>().view() == "@24@0:8@16");
  // The text takes bytes 16 to 23 and the double 24 to 31, which gives the total of 32.
  static_assert(methodEncoding<id, Ref<vq::platform::NSString>, double>().view() == "@32@0:8@16d24");
  static_assert(methodEncoding<void, id>().view() == "v24@0:8@16");
  static_assert(methodEncoding<void, id, id, id>().view() == "v40@0:8@16@24@32");
  // Arguments narrower than an int take an int's room.
  static_assert(methodEncoding<void, bool, char, long long>().view() == "v32@0:8B16c20q24");
  // A selector is written as ":" and a class as "#", both pointer-sized: 16 + 8 + 8 = 32.
  static_assert(methodEncoding<unsigned long long, SEL, Class>().view() == "Q32@0:8:16#24");
}

// Looks each class up by name and checks its direct superclass. NSMutableDictionary is the one
// listed that does not sit right below NSObject.
TEST(RuntimeClasses, HierarchyOfPublishedClasses) {
  const struct {
    const char* name;
    const char* superclass;
  } cases[] = {
      {"NSString", "NSObject"},         {"NSNumber", "NSObject"},      {"NSDate", "NSObject"},
      {"NSData", "NSObject"},           {"NSNull", "NSObject"},        {"NSArray", "NSObject"},
      {"NSDictionary", "NSObject"},     {"NSSet", "NSObject"},         {"NSValue", "NSObject"},
      {"NSMutableDictionary", "NSDictionary"}, {"NSError", "NSObject"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Class cls = vq::platform::objc_getClass(c.name);
    // Stops the test here, since the calls below need a class.
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(vq::platform::class_getName(cls), c.name);
    EXPECT_EQ(vq::platform::class_getSuperclass(cls), vq::platform::objc_getClass(c.superclass));
    EXPECT_FALSE(vq::platform::class_isMetaClass(cls));
  }
  Class root = vq::platform::NSObject::classObject();
  // The root has no superclass, which is where a walk up the hierarchy ends.
  EXPECT_EQ(vq::platform::class_getSuperclass(root), nullptr);
  EXPECT_EQ(vq::platform::objc_getClass("NoSuchClass"), nullptr);
}

TEST(RuntimeClasses, MetaclassesFollowTheClasses) {
  Class root = vq::platform::NSObject::classObject();
  Class rootMeta = vq::platform::object_getClass(root);
  Class number = vq::platform::NSNumber::classObject();
  Class numberMeta = vq::platform::object_getClass(number);
  EXPECT_TRUE(vq::platform::class_isMetaClass(numberMeta));
  // A metaclass has the same name as its class, so the name cannot tell the two apart;
  // class_isMetaClass can.
  EXPECT_EQ(vq::platform::class_getName(numberMeta), "NSNumber");
  // Metaclasses mirror the hierarchy of their classes, so class methods are inherited the way
  // instance methods are.
  EXPECT_EQ(vq::platform::class_getSuperclass(numberMeta), rootMeta);
  // The root metaclass inherits from the root class, and every metaclass is an instance of it.
  EXPECT_EQ(vq::platform::class_getSuperclass(rootMeta), root);
  // The root metaclass is its own class, so following object_getClass settles here instead of
  // going on for ever.
  EXPECT_EQ(vq::platform::object_getClass(rootMeta), rootMeta);
  EXPECT_EQ(vq::platform::object_getClass(numberMeta), rootMeta);
}

TEST(RuntimeClasses, ObjectsKnowTheirClass) {
  auto number = vq::platform::NSNumber::numberWithInt(3);
  EXPECT_EQ(number->getClass(), vq::platform::NSNumber::classObject());
  // The test for a kind includes superclasses, so a number also counts as an NSObject.
  EXPECT_TRUE(number->isKindOfClass(vq::platform::NSObject::classObject()));
  EXPECT_FALSE(number->isKindOfClass(vq::platform::NSString::classObject()));
  EXPECT_TRUE(number->respondsToSelector("doubleValue"));
  EXPECT_FALSE(number->respondsToSelector("noSuchSelector"));
  EXPECT_EQ(vq::platform::object_getClass(nullptr), nullptr);
}

TEST(RuntimeSelectors, InternedByName) {
  // Selectors are compared by identity. The second name is put together at run time, so the match
  // cannot come from two literals sharing an address.
  EXPECT_EQ(vq::platform::sel_registerName("count"), vq::platform::sel_registerName(std::string("co") + "unt"));
  // The colon belongs to the name: it marks an argument, so these are two different selectors.
  EXPECT_NE(vq::platform::sel_registerName("count"), vq::platform::sel_registerName("count:"));
  EXPECT_EQ(vq::platform::sel_getName(vq::platform::sel_registerName("objectAtIndex:")), "objectAtIndex:");
}

TEST(RuntimeMessages, CallsThroughMatchingMethods) {
  auto array = vq::platform::NSArray::arrayWithObjects({vq::platform::box(1), vq::platform::box("two")});
  // The template argument states the result type, which must match what the method returns.
  EXPECT_EQ(msgSend<unsigned long long>(array, "count"), 2u);
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(array, "objectAtIndex:", 1ULL)->view(), "two");
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(array, "description")->view(), array->description());
  // Class methods go to the class; alloc + init make an instance of the receiving class.
  id made = msgSend<id>(msgSend<id>(vq::platform::NSNumber::classObject(), "alloc"), "init");
  ASSERT_TRUE(made);
  // NSNumber inherits alloc or init through its hierarchy, and the instance must still be of the
  // class that got the message.
  EXPECT_EQ(made->getClass(), vq::platform::NSNumber::classObject());
  // Sent to a class object, description answers with the class name.
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(vq::platform::NSDate::classObject(), "description")->view(), "NSDate");
}

TEST(RuntimeMessages, RefusesWhatNoMethodAnswers) {
  auto number = vq::platform::NSNumber::numberWithInt(3);
  // The exception is caught by hand because its name and text are checked, which EXPECT_THROW
  // alone cannot do.
  try {
    (void)msgSend<id>(number, "noSuchSelector");
    FAIL() << "an unknown selector must be refused";
  } catch (const NSException& refused) {
    EXPECT_EQ(refused.name(), vq::platform::NSInvalidArgumentException);
    // The leading "-" marks a message to an instance.
    EXPECT_EQ(refused.reason(), "-[NSNumber noSuchSelector]: unrecognized selector sent to instance");
  }
  // doubleValue is an instance method, so the class object itself does not answer it.
  EXPECT_THROW((void)msgSend<id>(vq::platform::NSNumber::classObject(), "doubleValue"), NSException);
}

TEST(RuntimeMessages, RefusesMismatchedTypes) {
  auto array = vq::platform::NSArray::arrayWithObjects({vq::platform::box(1)});
  // objectAtIndex: takes an unsigned 64-bit index: a negative int, a double, text, a bool or an
  // object is refused.
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:", -1), NSException);
  // Zero is a valid index here, so these calls are refused for the argument's type and not for its
  // value.
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:", 0.0), NSException);
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:", "0"), NSException);
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:", false), NSException);
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:", vq::platform::box(0)), NSException);
  // Too few or too many arguments, and the wrong result type.
  EXPECT_THROW((void)msgSend<id>(array, "objectAtIndex:"), NSException);
  // An argument too many is refused as well, not ignored.
  EXPECT_THROW((void)msgSend<id>(array, "count", 1ULL), NSException);
  EXPECT_THROW((void)msgSend<id>(array, "count", 1), NSException);
  EXPECT_THROW((void)msgSend<double>(array, "count"), NSException);
  // Signed and unsigned 64-bit results have the same size but different encodings, q and Q, and
  // that is enough for a refusal.
  EXPECT_THROW((void)msgSend<long long>(array, "count"), NSException) << "results are never converted";
  // A result of the right encoding but of another class than asked for.
  EXPECT_THROW((void)msgSend<Ref<vq::platform::NSString>>(array, "objectAtIndex:", 0ULL), NSException);
  // Sends the negative index once more, this time to read the message.
  try {
    (void)msgSend<id>(array, "objectAtIndex:", -1);
    FAIL() << "a negative index must be refused";
  } catch (const NSException& refused) {
    // The call's types carry no offsets: @ for the result, @ and : for receiver and selector, i
    // for the int. The method's encoding shows Q at the place where the int was given.
    EXPECT_NE(refused.reason().find("the call's types @@:i do not match the method's type encoding @24@0:8Q16"),
              std::string::npos)
        << refused.reason();
  }
}

// Methods of a class made at run time that take each kind of parameter and say what they got.
Ref<vq::platform::NSString> textAndScale(id, SEL, Ref<vq::platform::NSString> text, double scale) {
  // %g drops needless zeros, so 2.0 prints as "2"; the expected texts below depend on that. A null
  // text prints as "nil".
  return vq::platform::NSString::stringWithFormat("%s*%g", text ? text->UTF8String() : "nil", scale);
}
// Takes the bare pointer, so a call shows whether a C string arrives without being turned into an
// object.
Ref<vq::platform::NSString> cString(id, SEL, const char* text) {
  return vq::platform::NSString::stringWithUTF8String(text ? text : "null");
}
// All three parameters are narrower than the literals callers usually pass, so each call has to
// narrow its arguments.
double sumOfNarrow(id, SEL, short s, unsigned char c, float f) { return s + c + static_cast<double>(f); }

// The class is made on the first call and kept in a static, because a name can be registered only
// once and a second allocation would return null.
Class parameterKinds() {
  static const Class cls = [] {
    Class made =
        vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), "RuntimeTestParameterKinds");
    (void)vq::platform::class_addMethod(made, vq::platform::runtime::method<&textAndScale>("text:scale:"));
    (void)vq::platform::class_addMethod(made, vq::platform::runtime::method<&cString>("cString:"));
    (void)vq::platform::class_addMethod(made, vq::platform::runtime::method<&sumOfNarrow>("short:byte:float:"));
    // Registered last, after its methods are in place, so nobody can find it by name half built.
    vq::platform::objc_registerClassPair(made);
    return made;
  }();
  return cls;
}

TEST(RuntimeMessages, ConvertsArgumentsAsACallerWould) {
  const id object = msgSend<id>(msgSend<id>(parameterKinds(), "alloc"), "init");
  // Sends any pair of arguments to the same method and returns what it saw as plain text.
  const auto text = [&](auto&&... arguments) {
    return msgSend<Ref<vq::platform::NSString>>(object, "text:scale:", arguments...)->str();
  };
  const std::string owned = "owned";
  // Text of every C++ form becomes an NSString; an int or a float becomes the double asked for.
  EXPECT_EQ(text("literal", 0.5), "literal*0.5");
  // An int is accepted for a double parameter: 2 arrives as 2.0.
  EXPECT_EQ(text(owned, 2), "owned*2");
  EXPECT_EQ(text(std::string_view("view"), 2.5f), "view*2.5");
  EXPECT_EQ(text(owned.c_str(), 3ULL), "owned*3");
  // A null C string becomes a null text object, and the method then prints "nil".
  EXPECT_EQ(text(static_cast<const char*>(nullptr), -1), "nil*-1");
  EXPECT_EQ(text(vq::platform::NSString::stringWithUTF8String("object"), 1.0), "object*1");
  // A const char* still reaches a C-string parameter as it is; text objects do not.
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(object, "cString:", "plain")->str(), "plain");
  // A std::string converts to a text object but not to a C-string pointer.
  EXPECT_THROW((void)msgSend<Ref<vq::platform::NSString>>(object, "cString:", owned), NSException);
  // Integers go to narrower parameters only when they keep their value there.
  EXPECT_EQ(msgSend<double>(object, "short:byte:float:", 3, 4LL, 5), 12);
  // The lowest short and the highest unsigned char must still be accepted; one step past the
  // limit, as in 32768 or 256 below, is refused.
  EXPECT_EQ(msgSend<double>(object, "short:byte:float:", -32768, 255U, 0.5), -32768 + 255 + 0.5);
  // 1e38 is within a float's range but not exact in it, so the expected value is rounded to float
  // first. 1e39 is beyond that range and is refused below.
  EXPECT_EQ(msgSend<double>(object, "short:byte:float:", 0, 0, 1e38), static_cast<double>(1e38f));
  EXPECT_THROW((void)msgSend<double>(object, "short:byte:float:", 32768, 0, 0), NSException);
  EXPECT_THROW((void)msgSend<double>(object, "short:byte:float:", 0, 256, 0), NSException);
  EXPECT_THROW((void)msgSend<double>(object, "short:byte:float:", 0, -1, 0), NSException);
  EXPECT_THROW((void)msgSend<double>(object, "short:byte:float:", 0, 0, 1e39), NSException);
  // Nothing else converts: a floating value to an integer, a number to an object, text to a number.
  EXPECT_THROW((void)msgSend<double>(object, "short:byte:float:", 1.0, 0, 0), NSException);
  EXPECT_THROW((void)text(42, 1.0), NSException);
  EXPECT_THROW((void)text("a", "1"), NSException);
  // A boxed number is an object and is not unpacked for a double parameter.
  EXPECT_THROW((void)text("a", vq::platform::box(1.0)), NSException);
  // The index of objectAtIndex: from the int a caller writes.
  auto array = vq::platform::NSArray::arrayWithObjects({vq::platform::box(1), vq::platform::box("two")});
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(array, "objectAtIndex:", 1)->view(), "two");
  // An int and a std::size_t both reach the unsigned index as long as the value is not negative.
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(array, "objectAtIndex:", std::size_t{1})->view(), "two");
}

// A null receiver is not an error: whatever the selector, the answer is null or zero. The last
// call has no result and only has to return.
TEST(RuntimeMessages, NilReceiverAnswersZero) {
  EXPECT_EQ(msgSend<id>(id(), "anything"), nullptr);
  EXPECT_EQ(msgSend<unsigned long long>(Ref<vq::platform::NSArray>(), "count"), 0u);
  msgSend(id(), "setAnything:", 1);
}

// A class made at run time, with an override and a method of its own.
Ref<vq::platform::NSString> widgetDescription(id, SEL) {
  return vq::platform::NSString::stringWithUTF8String("a widget");
}
// The factor makes the result depend on the argument: a scale of 3 gives 21.
long long widgetSize(id, SEL, long long scale) { return 7 * scale; }

// Follows one class through its whole life: allocated, given methods, registered, instantiated and
// then inspected.
TEST(RuntimeClassPairs, SubclassesMadeAtRunTime) {
  Class number = vq::platform::NSNumber::classObject();
  Class widget = vq::platform::objc_allocateClassPair(number, "RuntimeTestWidget");
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(vq::platform::objc_getClass("RuntimeTestWidget"), nullptr) << "known by name only once registered";
  // Overrides the method inherited from NSNumber for this class only.
  EXPECT_TRUE(vq::platform::class_addMethod(widget, vq::platform::runtime::method<&widgetDescription>("description")));
  EXPECT_TRUE(vq::platform::class_addMethod(widget, vq::platform::runtime::method<&widgetSize>("sizeWithScale:")));
  // The selector is already defined on this very class, so a second add changes nothing and
  // returns false. An inherited method, as with description above, does not stop an add.
  EXPECT_FALSE(vq::platform::class_addMethod(widget, vq::platform::runtime::method<&widgetSize>("sizeWithScale:")));
  vq::platform::objc_registerClassPair(widget);
  EXPECT_EQ(vq::platform::objc_getClass("RuntimeTestWidget"), widget);
  // A registered name is taken, so asking for it again gives null rather than a second class.
  EXPECT_EQ(vq::platform::objc_allocateClassPair(number, "RuntimeTestWidget"), nullptr);

  id instance = msgSend<id>(msgSend<id>(widget, "alloc"), "init");
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->getClass(), widget);
  EXPECT_TRUE(vq::platform::ref_cast<vq::platform::NSNumber>(instance)) << "allocated as its superclass's C++ type";
  // The message finds the method added at run time before the inherited one.
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(instance, "description")->view(), "a widget");
  EXPECT_EQ(msgSend<long long>(instance, "sizeWithScale:", 3LL), 21);
  EXPECT_EQ(msgSend<double>(instance, "doubleValue"), 0.0) << "inherited from NSNumber";

  // Lists only the methods added to the class itself, in the order they were added; inherited ones
  // are left out.
  auto own = vq::platform::class_copyMethodList(widget);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(vq::platform::sel_getName(vq::platform::method_getName(own[0])), "description");
  // The scale sits at offset 16 and takes 8 bytes, hence the total of 24.
  EXPECT_EQ(vq::platform::method_getTypeEncoding(own[1]), "q24@0:8q16");
}

// Eight threads create objects, send messages and register classes at the same time, which puts
// load on the shared tables of classes and selectors.
TEST(RuntimeConcurrency, FirstUseAndMessagesFromManyThreads) {
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&answered, t] {
      for (int i = 0; i < 200; ++i) {
        auto number = vq::platform::NSNumber::numberWithLongLong(t * 1000 + i);
        // The value encodes thread and round, so an answer meant for another thread's number would
        // be noticed.
        if (msgSend<long long>(number, "longLongValue") == t * 1000 + i) ++answered;
        // The thread number keeps threads from competing for one name, and i % 4 gives each thread
        // just four names.
        std::string name = "RuntimeConcurrencyClass" + std::to_string(t) + "_" + std::to_string(i % 4);
        // From the fifth round on the names are taken and the allocation returns null, so only a
        // new pair is registered.
        if (Class made = vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), name)) {
          vq::platform::objc_registerClassPair(made);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // One right answer for each message sent, 1600 in all.
  EXPECT_EQ(answered.load(), 8 * 200);
}

}  // namespace
