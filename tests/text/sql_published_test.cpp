// The quoted members as code that talks to the object runtime sees them.
#include "Vestiquarion_macOS/text/sql.hpp"

#include <gtest/gtest.h>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::msgSend;
using vq::platform::Ref;

TEST(QuotedPublished, CategoryMethodAndProperty) {
  // The exact counts make the test fail if the category gains or loses a member on one of these
  // classes.
  for (const char* className : {"NSDate", "NSData", "NSNumber"}) {
    SCOPED_TRACE(className);
    vq::platform::Class cls = vq::platform::objc_getClass(className);
    vq::platform::Category category = vq::platform::class_getCategory(cls, "Vestiquarion_macOS");
    ASSERT_NE(category, nullptr);
    auto methods = vq::platform::category_copyInstanceMethodList(category);
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(vq::platform::sel_getName(vq::platform::method_getName(methods[0])), "quoted");
    EXPECT_EQ(vq::platform::method_getTypeEncoding(methods[0]), "@16@0:8");
    // Equal handles show that a lookup on the class finds the category's own method, not another
    // with the same name.
    EXPECT_EQ(vq::platform::class_getInstanceMethod(cls, vq::platform::sel_registerName("quoted")), methods[0]);
    auto properties = vq::platform::category_copyPropertyList(category);
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(vq::platform::property_getName(properties[0]), "quoted");
    // The attributes read as an NSString object, nonatomic and read-only.
    EXPECT_EQ(vq::platform::property_getAttributes(properties[0]), "T@\"NSString\",N,R");
    EXPECT_EQ(vq::platform::class_getProperty(cls, "quoted"), properties[0]);
  }
  EXPECT_EQ(vq::platform::class_getCategory(vq::platform::NSString::classObject(), "Vestiquarion_macOS"), nullptr)
      << "text's quoted is not published";
}

TEST(QuotedPublished, SameTextBySelector) {
  auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(978307200);
  const unsigned char content[] = {0x00, 0xFF, 0x10};
  auto data = vq::platform::NSData::dataWithBytes(content, sizeof content);
  auto number = vq::platform::NSNumber::numberWithDouble(2.5);
  // The selector and the C++ function must give the same text, so the expected value is computed
  // and not written out.
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(date, "quoted")->view(), Vestiquarion_macOS::quoted(date));
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(data, "quoted")->view(), "x'00ff10'");
  EXPECT_EQ(msgSend<Ref<vq::platform::NSString>>(vq::platform::NSData::data(), "quoted")->view(), "NULL");
  // Taken as a plain id, the answer still prints as the literal, since the description of a string
  // is its own text.
  EXPECT_EQ(msgSend<vq::platform::id>(number, "quoted")->description(), "2.5");
  // quoted takes no arguments, so a message with an extra one must throw rather than drop it.
  EXPECT_THROW((void)msgSend<vq::platform::id>(number, "quoted", 1), vq::platform::NSException);
}

}  // namespace
