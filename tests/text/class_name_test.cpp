/*
 * Checks that klassName gives a class's bare name, both for runtime class objects and for C++
 * types or their type_info. The types declared first differ in how they are qualified: by a
 * namespace, an enclosing class, an unnamed namespace or nothing. Runtime classes are also asked
 * through msgSend, where a class method published on NSObject must give the same name. Classes
 * registered here stay in the runtime after their test, so another test must not allocate the same
 * names again.
 */
#include "Vestiquarion_macOS/text/class_name.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Vestiquarion_macOS/appearance/style.hpp"
#include "Vestiquarion_macOS/diagnostics/debugger.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

namespace sample {
struct Item {};
namespace ui {
class Panel {
 public:
  struct Header {};
};
}  // namespace ui
template <class T>
struct Box {};
}  // namespace sample

struct TopLevel {};

namespace {

struct Hidden {};

using Vestiquarion_macOS::klassName;
using vq::platform::msgSend;
using vq::platform::Ref;

TEST(KlassName, RuntimeClasses) {
  EXPECT_EQ(klassName(vq::platform::NSObject::classObject()), "NSObject");
  EXPECT_EQ(klassName(vq::platform::NSString::classObject()), "NSString");
  EXPECT_EQ(klassName(vq::platform::NSMutableDictionary::classObject()), "NSMutableDictionary");
  // The class of a class object is its metaclass, which shares the class's name.
  EXPECT_EQ(klassName(vq::platform::object_getClass(vq::platform::NSNumber::classObject())), "NSNumber")
      << "a metaclass";
  // A null class has a name too, the text "nil", so the call needs no check first.
  EXPECT_EQ(klassName(vq::platform::Class{}), "nil");
}

TEST(KlassName, NonRuntimeClassesDropTheirQualifiers) {
  EXPECT_EQ(klassName<sample::Item>(), "Item");
  EXPECT_EQ(klassName<sample::ui::Panel::Header>(), "Header");
  EXPECT_EQ(klassName<TopLevel>(), "TopLevel");
  EXPECT_EQ(klassName<Hidden>(), "Hidden");
  // Only the qualifiers before the outer name go; the template argument keeps its own, with dots.
  // Cutting at the last dot of the whole text would leave "Panel>".
  EXPECT_EQ(klassName<sample::Box<sample::ui::Panel>>(), "Box<sample.ui.Panel>");
  EXPECT_EQ(klassName<vq::platform::NSString>(), "NSString");
  EXPECT_EQ(klassName(typeid(sample::ui::Panel)), "Panel");
}

// A class made at run time under a qualified name, as another module's classes are printed.
vq::platform::Class qualifiedRuntimeClass() {
  // The static runs the registration once, however many tests ask: the runtime holds one class per
  // name, so a second objc_allocateClassPair with this name would give null.
  static vq::platform::Class cls = [] {
    vq::platform::Class made =
        vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), "Shop.Cart.Line");
    vq::platform::objc_registerClassPair(made);
    return made;
  }();
  return cls;
}

TEST(KlassName, QualifiedRuntimeName) {
  ASSERT_NE(qualifiedRuntimeClass(), nullptr);
  EXPECT_EQ(klassName(qualifiedRuntimeClass()), "Line");
}

// Class names reach klassName as the runtime holds them, so the runtime takes well-formed names
// only: both forms of klassName then give well-formed text.
TEST(KlassName, ClassNamesAreWellFormedText) {
  vq::platform::Class accented =
      vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), "Shop.Caf\xC3\xA9");
  ASSERT_NE(accented, nullptr);
  EXPECT_EQ(klassName(accented), "Caf\xC3\xA9");
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(accented, "klassName")->view(), "Caf\xC3\xA9");
  // 0xE9 opens a three-byte sequence that does not continue, and 0xFF occurs nowhere in UTF-8. The
  // second literal is split because C is a hex digit and would be read into the escape.
  for (std::string_view illFormed : {std::string_view("Shop.Caf\xE9"), std::string_view("Shop.\xFF" "Cart")}) {
    SCOPED_TRACE(illFormed);
    EXPECT_EQ(vq::platform::objc_allocateClassPair(vq::platform::NSObject::classObject(), illFormed), nullptr);
    EXPECT_EQ(vq::platform::objc_lookUpOrRegisterClass(vq::platform::NSObject::classObject(), illFormed), nullptr);
  }
}

TEST(KlassNamePublished, ClassMethodOfNSObject) {
  vq::platform::Class root = vq::platform::NSObject::classObject();
  vq::platform::Category category = vq::platform::class_getCategory(root, "Vestiquarion_macOS");
  ASSERT_NE(category, nullptr);
  EXPECT_TRUE(vq::platform::category_copyInstanceMethodList(category).empty());
  auto methods = vq::platform::category_copyClassMethodList(category);
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_EQ(vq::platform::sel_getName(vq::platform::method_getName(methods[0])), "klassName");
  // In this type encoding the method returns an object and takes 16 bytes of arguments: the
  // receiver at offset 0 and the selector at 8.
  EXPECT_EQ(vq::platform::method_getTypeEncoding(methods[0]), "@16@0:8");
  EXPECT_EQ(vq::platform::class_getClassMethod(root, vq::platform::sel_registerName("klassName")), methods[0]);
  EXPECT_EQ(vq::platform::class_getInstanceMethod(root, vq::platform::sel_registerName("klassName")), nullptr);
}

TEST(KlassNamePublished, EveryClassAnswersWithItsOwnName) {
  // The test above finds the method on NSObject. A class that inherits it must be named from the
  // receiver, or NSString would answer "NSObject".
  for (const char* name : {"NSObject", "NSString", "NSNumber", "NSDictionary", "NSMutableDictionary", "NSValue"}) {
    SCOPED_TRACE(name);
    vq::platform::Class cls = vq::platform::objc_getClass(name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(cls, "klassName")->view(), name);
  }
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(qualifiedRuntimeClass(), "klassName")->view(), "Line");
  // A class method, not an instance method.
  EXPECT_THROW((void)msgSend<vq::platform::id>(vq::platform::NSString::stringWithUTF8String("x"), "klassName"),
               vq::platform::NSException);
}

}  // namespace

namespace {

TEST(KlassName, LibraryClasses) {
  EXPECT_EQ(Vestiquarion_macOS::klassName<Vestiquarion_macOS::KXStyle>(), "KXStyle");
  vq::platform::Class debugger = Vestiquarion_macOS::KXDebugger::classObject();
  EXPECT_EQ(vq::platform::class_getName(debugger), "Vestiquarion_macOS.KXDebugger");
  EXPECT_EQ(Vestiquarion_macOS::klassName(debugger), "KXDebugger");
  EXPECT_EQ(vq::platform::msgSend<Ref<vq::platform::NSString>>(debugger, "klassName")->view(), "KXDebugger");
}

}  // namespace
