// Calls every operation family while threads and the process end: from thread_local destructors
// made before and after the library's first use on the thread, from a thread key's destructor that
// runs after the library's own per-thread objects are gone, and from static destructors that run
// before and after the library's (and simdjson's) statics are destroyed. Each call must give its
// right answer. The exit code reports the failures (1 when any call was wrong).

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "pressure/families.hpp"

namespace {

namespace pressure = Vestiquarion_macOS::pressure;

std::atomic<int> failures{0};
std::atomic<int> rounds{0};

void callEveryFamily(const char* where) {
  ++rounds;
  for (const pressure::Family& family : pressure::kFamilies) {
    pressure::Outcome outcome = pressure::Outcome::wrong;
    try {
      outcome = family.call();
    } catch (...) {
      std::fprintf(stderr, "%s: %.*s threw\n", where, int(family.name.size()), family.name.data());
      ++failures;
      continue;
    }
    if (outcome != pressure::Outcome::right) {
      std::fprintf(stderr, "%s: %.*s was %s\n", where, int(family.name.size()), family.name.data(),
                   outcome == pressure::Outcome::absent ? "absent" : "wrong");
      ++failures;
    }
  }
}

struct CallsWhenDestroyed {
  const char* where;
  ~CallsWhenDestroyed() { callEveryFamily(where); }
};

// Made before main, so destroyed after everything made later: the library's statics and
// simdjson's among them. It ends the process with the verdict, since nothing can run after it.
struct Verdict {
  ~Verdict() {
    callEveryFamily("static destructor, after the library's statics");
    constexpr int kRounds = 7;
    if (failures != 0 || rounds != kRounds) {
      std::fprintf(stderr, "%d wrong calls; %d of %d rounds ran\n", failures.load(), rounds.load(), kRounds);
      _exit(1);
    }
  }
} verdict;

void touch(const CallsWhenDestroyed& object) { static_cast<void>(object.where); }

void callAfterTheLibrarysThreadObjects(void*) {
  callEveryFamily("thread key destructor, after the library's per-thread objects");
}

void threadBody() {
  thread_local CallsWhenDestroyed before{"thread_local destructor, made before the library's first use"};
  touch(before);
  callEveryFamily("thread, in use");
  thread_local CallsWhenDestroyed after{"thread_local destructor, made after the library's first use"};
  touch(after);
  // Created after the library's own thread keys, so its destructor runs after theirs (glibc runs
  // them in the order the keys were made).
  static pthread_key_t key;
  static const bool made = pthread_key_create(&key, callAfterTheLibrarysThreadObjects) == 0;
  if (!made || pthread_setspecific(key, &key) != 0) std::abort();
}

}  // namespace

int main() {
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  std::thread(threadBody).join();
  // Destroyed when the process ends, before the statics.
  thread_local CallsWhenDestroyed mainThread{"the main thread's thread_local destructor"};
  touch(mainThread);
  // Made after the library's first use: destroyed before its statics are.
  static const CallsWhenDestroyed late{"static destructor, before the library's statics"};
  touch(late);
  return 0;
}
