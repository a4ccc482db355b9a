#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// An immutable ordered collection of objects. It never holds nil: a nil element is kept as NSNull.
class VESTIQUARION_PLATFORM_EXPORT NSArray : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSArray";

  // The objects in this order; nil ones are kept as NSNull.
  explicit NSArray(std::vector<id> objects = {});

  // The empty array, an array of these objects, and one of the objects of a vector.
  [[nodiscard]] static Ref<NSArray> array();
  [[nodiscard]] static Ref<NSArray> arrayWithObjects(std::initializer_list<id> objects);
  [[nodiscard]] static Ref<NSArray> arrayWithArray(std::vector<id> objects);

  // The number of objects.
  [[nodiscard]] std::size_t count() const noexcept { return items_.size(); }
  // The object at the index, or nil past the end.
  [[nodiscard]] id objectAtIndex(std::size_t index) const noexcept;
  // The objects, in order, for range-for and algorithms.
  [[nodiscard]] std::span<const id> objects() const noexcept { return items_; }
  [[nodiscard]] auto begin() const noexcept { return items_.begin(); }
  [[nodiscard]] auto end() const noexcept { return items_.end(); }

  // "(\n    1,\n    2\n)" with nested collections indented, as the platform prints arrays. Every
  // input ends, in bounded time and memory: a collection that an enclosing one is already printing
  // (a cycle) or one nested more than 64 levels deep prints as "...", and a description that would
  // pass 64 MiB (shared sub-trees grow it as 2^depth), or that memory cannot hold, is not made: the
  // collection then prints as NSObject does, "<NSArray: 0x…>". Its length is counted before any of
  // it is printed, each shared collection once, cycles included, so such a refusal costs the
  // distinct collections; only a collection whose own text differs from path to path (it meets
  // different collections of the paths above it) is counted path by path, up to the bound.
  // Dictionaries and sets print so too.
  [[nodiscard]] std::string description() const override;
  // Equal to an array of as many equal objects in the same order. Equality of collections
  // (arrays and dictionaries) ends on every input, in polynomial time: a pair of collections that
  // is already being compared further out counts as equal (so two dictionaries that hold
  // themselves are equal when no finite path through them differs), shared sub-trees are compared
  // once, and below 1024 nested levels collections compare by identity (two separately built
  // chains a million arrays deep are unequal; a chain and itself are equal).
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override { return items_.size(); }

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSArray() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  friend class internal::ObjectChunks;
  // An array without items whose room, which follows it, internal::ObjectChunks fills.
  struct Open {};
  NSArray(std::byte* room, Open) noexcept : items_(reinterpret_cast<const id*>(room), 0) {}

  std::vector<id> objects_;
  // The items: objects_, or the room after the array.
  std::span<const id> items_;
};

}  // namespace Vestiquarion_macOS::platform
