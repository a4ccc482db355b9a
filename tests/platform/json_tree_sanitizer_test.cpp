// Under AddressSanitizer every object of a read tree is an allocation the sanitizer sees: a use of
// one that is gone is reported, however much of its document is still alive and whatever was read
// since. Each case keeps a raw pointer, view or span into an object, lets the object die, and uses
// it. Other builds place objects in shared chunks, where such a use goes unseen: there the cases
// are skipped.
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/sanitizers.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDictionary;
using vq::platform::NSJSONSerialization;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

// An array of distinct texts and numbers, and an object of its own, with `salt` in every value.
Ref<NSArray> readDocument(int salt) {
  std::string text = "[";
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(salt * 1000 + i);
    text += "\"text number " + n + "\"," + n + ",";
  }
  text += "{\"key\":\"value " + std::to_string(salt) + "\"},[\"inner " + std::to_string(salt) + "\"]]";
  return ref_cast<NSArray>(NSJSONSerialization::JSONObjectWithData(NSData::dataWithBytes(text.data(), text.size()), 0));
}

// Keeps the compiler from dropping a read.
void use(std::size_t value) {
  volatile std::size_t sink = value;
  static_cast<void>(sink);
}

// The object at `index`, whose only holder is the document.
template <class T>
T* rawAt(const Ref<NSArray>& document, std::size_t index) {
  return static_cast<T*>(document->objects()[index].get());
}

const struct {
  const char* name;
  std::function<void()> run;
} kCases[] = {
    {"a text's member, its neighbours alive",
     [] {
       auto document = readDocument(1);
       const id neighbour = document->objectAtIndex(2);
       NSString* text = rawAt<NSString>(document, 0);
       document = nullptr;
       use(text->length() + neighbour->hash());
     }},
    {"a number's value, its neighbours alive",
     [] {
       auto document = readDocument(1);
       const id neighbour = document->objectAtIndex(0);
       NSNumber* number = rawAt<NSNumber>(document, 1);
       document = nullptr;
       use(static_cast<std::size_t>(number->longLongValue()) + neighbour->hash());
     }},
    {"a view into a dead text, its neighbours alive",
     [] {
       auto document = readDocument(1);
       const id neighbour = document->objectAtIndex(1);
       const std::string_view view = rawAt<NSString>(document, 2)->view();
       document = nullptr;
       use(static_cast<unsigned char>(view[3]) + neighbour->hash());
     }},
    {"the items of a dead array, its items alive",
     [] {
       auto document = readDocument(1);
       const auto inner = ref_cast<NSArray>(document->objectAtIndex(document->count() - 1));
       const id item = inner->objectAtIndex(0);
       const std::span<const id> items = inner->objects();
       document = nullptr;
       const_cast<Ref<NSArray>&>(inner) = nullptr;
       use(reinterpret_cast<std::size_t>(items[0].get()) + item->hash());
     }},
    {"the entries of a dead dictionary, its values alive",
     [] {
       auto document = readDocument(1);
       auto dictionary = ref_cast<NSDictionary>(document->objectAtIndex(document->count() - 2));
       const id value = dictionary->objectForTextKey("key");
       const std::span<const NSDictionary::Entry> entries = dictionary->entries();
       document = nullptr;
       dictionary = nullptr;
       use(reinterpret_cast<std::size_t>(entries[0].second.get()) + value->hash());
     }},
    {"a text of a document freed whole, its chunk waiting",
     [] {
       auto document = readDocument(1);
       NSString* text = rawAt<NSString>(document, 0);
       document = nullptr;
       use(text->length());
     }},
    {"a text of a document freed whole, another one read since",
     [] {
       auto document = readDocument(1);
       NSString* text = rawAt<NSString>(document, 0);
       document = nullptr;
       const auto later = readDocument(2);
       use(text->length() + later->count());
     }},
    {"a view into a text of a document freed whole, another one read since",
     [] {
       auto document = readDocument(1);
       const std::string_view view = rawAt<NSString>(document, 0)->view();
       document = nullptr;
       const auto later = readDocument(2);
       use(static_cast<unsigned char>(view[0]) + later->count());
     }},
};

TEST(JSONTreesUnderAddressSanitizer, EveryUseOfADeadObjectIsReported) {
  if (!vq::test::kAddressSanitizer) GTEST_SKIP() << "only AddressSanitizer sees each object";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.run(), "AddressSanitizer: (heap-use-after-free|use-after-poison)");
  }
}

}  // namespace
