/*
 * Counts allocations from two sources, the C allocation functions it replaces and the hooks it
 * registers with ICU, and makes the one whose number matches the target give null. Both sources
 * ask failsNow(), so they share one counter and one numbering. startCounting() resets the state
 * and switches counting on; stopCounting() switches it off but leaves the failed flag alone, so
 * failedOne() can still be asked afterwards. The malloc family is replaced only where
 * VESTIQUARION_TEST_SANITIZER_ALLOCATOR is not defined, while the ICU hooks are compiled either
 * way.
 */
#include "pressure/failing_allocator.hpp"

#include <unicode/uclean.h>
#include <unicode/umachine.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "support/sanitizers.hpp"

namespace Vestiquarion_macOS::pressure {

namespace {

// One thread counts at a time (the tests are single-threaded), so plain variables do.
bool counting = false;
bool countingICU = false;
bool insideICU = false;
std::uint64_t seen = 0;
std::uint64_t failing = 0;
bool failed = false;

// The increment stands last in the condition, so an allocation made while counting is off or
// inside an ICU call takes no number. With failing = 3 the third call gives true and the fourth
// false again, as seen has moved on. With failing = 0 nothing matches, since seen is already 1 at
// the first comparison.
bool failsNow() noexcept {
  if (!counting || insideICU || ++seen != failing) return false;
  failed = true;
  return true;
}

// ICU's allocations: counted only when asked, and not a second time by malloc below.
template <class Allocate>
void* icuCall(Allocate allocate) noexcept {
  if (countingICU && failsNow()) return nullptr;
  // Set even when ICU's allocations are not counted: the malloc or realloc run by allocate() asks
  // failsNow() again and must not take a number.
  insideICU = true;
  void* memory = allocate();
  insideICU = false;
  return memory;
}
void* U_CALLCONV icuAllocate(const void*, size_t size) {
  return icuCall([&] { return std::malloc(size); });
}
void* U_CALLCONV icuReallocate(const void*, void* memory, size_t size) {
  return icuCall([&] { return std::realloc(memory, size); });
}
void U_CALLCONV icuFree(const void*, void* memory) { std::free(memory); }

}  // namespace

void installFailingAllocator() {
  UErrorCode status = U_ZERO_ERROR;
  u_setMemoryFunctions(nullptr, icuAllocate, icuReallocate, icuFree, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "u_setMemoryFunctions: %s\n", u_errorName(status));
    std::abort();
  }
}

void startCounting(std::uint64_t failingAllocation, bool icuToo) noexcept {
  seen = 0;
  failing = failingAllocation;
  failed = false;
  countingICU = icuToo;
  counting = true;
}

void stopCounting() noexcept { counting = countingICU = false; }

bool failedOne() noexcept { return failed; }

bool countsAllocationsOutsideICU() noexcept { return !test::kSanitizerAllocator; }

}  // namespace Vestiquarion_macOS::pressure

#if !defined(VESTIQUARION_TEST_SANITIZER_ALLOCATOR)
// glibc's own allocator under its other names, which the replacements below hand over to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) noexcept {
  return Vestiquarion_macOS::pressure::failsNow() ? nullptr : __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  return Vestiquarion_macOS::pressure::failsNow() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
  return Vestiquarion_macOS::pressure::failsNow() ? nullptr : __libc_realloc(memory, size);
}
void free(void* memory) noexcept { __libc_free(memory); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  return Vestiquarion_macOS::pressure::failsNow() ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }
int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept {
  // The counting happens in memalign, so one request takes one number.
  void* allocated = memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *memory = allocated;
  return 0;
}
}
#endif
