// Makes the k-th allocation of one call fail, for every k, for one call of each operation family:
// in a process that has never used the library (its first use builds the library's and ICU's shared
// state) and in one where the call has run before. Each k runs in a process of its own, so that a
// crash or a hang shows as what it is. The call must give its right answer, its absent result or
// (plain text only) std::bad_alloc; the same call with memory back must then give the right answer.
//
// Two sweeps each: ICU's own allocations spared, which must be clean, and ICU's failing too, whose
// faults are reported but do not fail the test, since they are ICU 72's own. On the first use of a
// process: the set-up of ICU's default locale (locale_set_default_internal, which every lookup in
// ICU's locale data reaches) locks its own mutex again or hands out a reference through a null
// pointer when an allocation fails; the NFC normaliser's set-up keeps its first error for the rest
// of the process (umtx_initOnce), so canonical key lookups stay absent, never wrong. Elsewhere ICU
// has more (Calendar and RuleBasedBreakIterator copies go on without their parts, DecimalFormat
// ignores its own errors), which the library's paths avoid. Under a sanitizer only the second sweep
// runs.
//
// Usage: test_out_of_memory [--verbose] [--check] [family...]   (no family: all of them; --check runs
// each call once, with no failure; --at K runs the first family with its K-th allocation failing in
// this very process, for a debugger, after one call without failure when WARM is set, and with
// ICU's allocations counted when ICU is set)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pressure/failing_allocator.hpp"
#include "pressure/families.hpp"

namespace {

namespace pressure = Vestiquarion_macOS::pressure;

using pressure::Failure;
using pressure::Family;
using pressure::Outcome;

std::uint64_t failing = 0;
bool icuToo = false;

// How a process that ran one k ended.
enum Verdict : int {
  kClean = 0,        // the k-th allocation failed and everything was as it must be
  kBeyond = 1,       // the call made fewer than k allocations (and was right)
  kBadAllocEscaped,  // std::bad_alloc from an operation with an absent result
  kOtherException,   // any other exception
  kWrongResult,      // a wrong answer from the call that met the failure
  kAbsentWithoutFailure,
  kWrongLater,    // the same call with memory back was wrong
  kAbsentLater,   // the same call with memory back was absent (or threw std::bad_alloc)
  kWarmUpFailed,  // without any failure, the call was not right
};

const char* nameOf(int verdict) {
  switch (verdict) {
    case kBadAllocEscaped:
      return "bad_alloc escaped";
    case kOtherException:
      return "another exception";
    case kWrongResult:
      return "wrong result";
    case kAbsentWithoutFailure:
      return "absent without a failure";
    case kWrongLater:
      return "wrong on the next call";
    case kAbsentLater:
      return "absent on the next call";
    case kWarmUpFailed:
      return "wrong without a failure";
    default:
      return "?";
  }
}

[[noreturn]] void runOne(const Family& family, std::uint64_t k) {
  alarm(3);
  failing = k;
  Outcome outcome = Outcome::wrong;
  bool threw = false;
  try {
    outcome = family.call();
  } catch (const std::bad_alloc&) {
    threw = true;
  } catch (...) {
    _exit(kOtherException);
  }
  const bool failed = pressure::failedOne();
  if (threw && family.failure != Failure::badAlloc) _exit(kBadAllocEscaped);
  if (!threw && outcome == Outcome::wrong) _exit(kWrongResult);
  if (!threw && outcome == Outcome::absent && (family.failure != Failure::absent || !failed)) {
    _exit(kAbsentWithoutFailure);
  }
  failing = 0;
  try {
    const Outcome again = family.call();
    if (again != Outcome::right) _exit(again == Outcome::absent ? kAbsentLater : kWrongLater);
  } catch (const std::bad_alloc&) {
    _exit(kAbsentLater);
  } catch (...) {
    _exit(kOtherException);
  }
  _exit(failed ? kClean : kBeyond);
}

struct Sweep {
  std::uint64_t points = 0;
  std::vector<std::string> faults;
};

// Every k from 1 until the call makes fewer than k allocations. `warm` runs the call once first.
Sweep sweep(const Family& family, bool warm) {
  Sweep result;
  failing = 0;
  if (warm) {
    failing = 0;
    if (family.call() != Outcome::right) {
      result.faults.emplace_back(nameOf(kWarmUpFailed));
      return result;
    }
  }
  constexpr std::uint64_t kMostPoints = 100000;
  for (std::uint64_t k = 1; k <= kMostPoints; ++k) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      // What the C++ library or the C library prints before it aborts shows with --verbose.
      if (!pressure::verbose && std::freopen("/dev/null", "w", stderr) == nullptr) _exit(kOtherException);
      runOne(family, k);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kBeyond) break;
    result.points = k;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kClean) continue;
    std::string fault = "k=" + std::to_string(k) + ": ";
    if (WIFSIGNALED(status)) {
      fault += WTERMSIG(status) == SIGALRM ? "hang" : std::string("signal ") + strsignal(WTERMSIG(status));
    } else {
      fault += nameOf(WEXITSTATUS(status));
    }
    result.faults.push_back(fault);
  }
  return result;
}

// A runner's report: one line per family, use and sweep, "name first|warm own|icu points faults...".
void runFamily(const Family& family, bool warm, int out) {
  const Sweep result = sweep(family, warm);
  std::string line = std::string(family.name) + (warm ? " warm " : " first ") + (icuToo ? "icu " : "own ") +
                     std::to_string(result.points);
  // The first few faults name the kind; the count says how many there were.
  constexpr std::size_t kFaultsShown = 8;
  for (std::size_t i = 0; i < std::min(kFaultsShown, result.faults.size()); ++i) line += "\t" + result.faults[i];
  if (result.faults.size() > kFaultsShown) line += "\t(" + std::to_string(result.faults.size()) + " faults)";
  line += "\n";
  if (write(out, line.data(), line.size()) < 0) _exit(2);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // Fixed settings, so that every answer is known.
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  pressure::installFailingAllocator();
  pressure::arm = [] { pressure::startCounting(failing, icuToo); };
  pressure::disarm = [] { pressure::stopCounting(); };

  std::vector<const Family*> chosen;
  bool checkOnly = false;
  std::uint64_t onlyAt = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--at" && i + 1 < argc) {
      onlyAt = std::strtoull(argv[++i], nullptr, 10);
      continue;
    }
    if (name == "--check") {
      checkOnly = pressure::verbose = true;
      continue;
    }
    if (name == "--verbose") {
      pressure::verbose = true;
      continue;
    }
    const auto* found = std::find_if(std::begin(pressure::kFamilies), std::end(pressure::kFamilies),
                                     [&](const Family& family) { return family.name == name; });
    if (found == std::end(pressure::kFamilies)) {
      std::fprintf(stderr, "no family %s\n", argv[i]);
      return 2;
    }
    chosen.push_back(found);
  }
  if (chosen.empty()) {
    for (const Family& family : pressure::kFamilies) chosen.push_back(&family);
  }

  if (onlyAt != 0) {
    icuToo = std::getenv("ICU") != nullptr;
    if (std::getenv("WARM") != nullptr) chosen.front()->call();
    runOne(*chosen.front(), onlyAt);
  }
  if (checkOnly) {
    bool right = true;
    for (const Family* family : chosen) {
      const Outcome outcome = family->call();
      std::printf("%.*s: %s\n", int(family->name.size()), family->name.data(),
                  outcome == Outcome::right    ? "right"
                  : outcome == Outcome::absent ? "absent"
                                               : "wrong");
      right = right && outcome == Outcome::right;
    }
    return right ? 0 : 1;
  }

  // Runners work side by side; this process itself never uses the library, so each runner starts
  // as a fresh process would.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return 2;
  const long processors = std::max(1L, std::min(6L, sysconf(_SC_NPROCESSORS_ONLN)));
  long running = 0;
  auto waitForOne = [&] {
    int status = 0;
    if (wait(&status) > 0) --running;
  };
  std::vector<bool> sweeps{true};
  if (pressure::countsAllocationsOutsideICU()) sweeps.insert(sweeps.begin(), false);
  std::size_t runs = 0;
  for (const bool withICU : sweeps) {
    for (const Family* family : chosen) {
      for (const bool warm : {false, true}) {
        if (running == processors) waitForOne();
        std::fflush(nullptr);
        icuToo = withICU;
        if (fork() == 0) {
          close(pipeEnds[0]);
          runFamily(*family, warm, pipeEnds[1]);
        }
        ++running;
        ++runs;
      }
    }
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  while (running > 0) waitForOne();

  // Sorted, so that the report reads the same from run to run.
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(report.substr(start, end - start));
  }
  std::sort(lines.begin(), lines.end());
  std::size_t ownFaults = 0;
  std::size_t icuFaults = 0;
  std::printf("Allocation points of each call, failed one at a time (own: ICU's spared; icu: ICU's fail too):\n");
  for (const std::string& line : lines) {
    std::printf("%s\n", line.c_str());
    if (line.find('\t') == std::string::npos) continue;
    ++(line.find(" icu ") != std::string::npos ? icuFaults : ownFaults);
  }
  const bool allReported = lines.size() == runs;
  std::printf(
      "%zu sweeps with faults where ICU's allocations were spared%s; %zu where ICU's failed too (ICU's own, "
      "reported only).\n",
      ownFaults, allReported ? "" : " (and some runners did not report)", icuFaults);
  return ownFaults == 0 && allReported ? 0 : 1;
}
