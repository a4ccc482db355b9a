#pragma once

// Which sanitizer the tests run under. GCC says so with __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__,
// clang with __has_feature. The macros serve what must not even be compiled under a sanitizer (a
// replaced operator new, which would fight the sanitizer's own); the constants serve everything else.

#if defined(__SANITIZE_ADDRESS__)
#define VESTIQUARION_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESTIQUARION_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VESTIQUARION_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VESTIQUARION_TEST_THREAD_SANITIZER 1
#endif
#endif

// Both bring their own allocator, which a test can neither replace nor make fail.
#if defined(VESTIQUARION_TEST_ADDRESS_SANITIZER) || defined(VESTIQUARION_TEST_THREAD_SANITIZER)
#define VESTIQUARION_TEST_SANITIZER_ALLOCATOR 1
#endif

namespace Vestiquarion_macOS::test {

#if defined(VESTIQUARION_TEST_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(VESTIQUARION_TEST_THREAD_SANITIZER)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// Whether allocation goes through a sanitizer's allocator (and large texts are too heavy to test).
inline constexpr bool kSanitizerAllocator = kAddressSanitizer || kThreadSanitizer;

}  // namespace Vestiquarion_macOS::test
