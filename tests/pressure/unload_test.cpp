// A program that loads the library with dlopen, uses it on a thread (which gives the thread
// per-thread objects of the library's), unloads it and only then ends the thread: the objects'
// destructors, the library's code, must still be there. Exit code 0 when the thread ended.

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Vestiquarion_macOS::subscript(std::string_view, std::int64_t, std::int64_t), by its Itanium ABI name,
// which names the standard library's own namespace for std::string_view.
using Subscript = std::optional<std::string> (*)(std::string_view, std::int64_t, std::int64_t);
#if defined(_LIBCPP_VERSION)
constexpr const char* kSubscript = "_ZN18Vestiquarion_macOS9subscriptENSt3__117basic_string_viewIcNS0_11char_traitsIcEEEEll";
#else
constexpr const char* kSubscript = "_ZN18Vestiquarion_macOS9subscriptB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEEll";
#endif

}  // namespace

int main() {
  void* library = dlopen(VESTIQUARION_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  const auto subscript = reinterpret_cast<Subscript>(dlsym(library, kSubscript));
  if (subscript == nullptr) return 1;
  std::atomic<int> step{0};
  std::optional<std::string> cut;
  std::thread user([&] {
    // A ZWJ sequence: ICU decides it, with the thread's own character iterator.
    cut = subscript("a\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x", 1, 1);
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  if (dlclose(library) != 0) return 1;
  step = 2;
  user.join();
  return cut == "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7" ? 0 : 1;
}
