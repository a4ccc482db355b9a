// The benchmark program's main: Google Benchmark's usual output, then one table of the standing of
// each operation, the library's time beside each peer's and the ratio between them.
//
// Benchmarks are paired by name, BM_<operation>_<who>[_<shape>][/<arguments>]: who is "Library" for
// this library's own code and names the peer otherwise; a peer whose name starts with "Naive" is
// the naive way of doing the same work, shown as such and never the headline. The older names of
// the JSON and substring benchmarks are read by the rules in `classified` below. Each time is
// the median CPU time of the repetitions (--benchmark_repetitions) with their coefficient of variation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What a benchmark measures, read from its name.
struct Role {
  std::string operation;
  std::string shape;  // the input, including the benchmark's arguments
  std::string who;    // "Library" for ours
  bool naive = false;
  // For the older names: what follows the library's or peer's name ("WideObject" in
  // LookupJSONWideObject and LookupNlohmannWideObject), a shape when ours and a peer share it.
  std::string variant = {};
};

// Orders texts with their digit runs read as numbers, so that "bytes:64" comes before "bytes:4096".
bool naturallyBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const bool aDigit = a[i] >= '0' && a[i] <= '9';
    const bool bDigit = b[j] >= '0' && b[j] <= '9';
    if (aDigit && bDigit) {
      std::size_t iEnd = i;
      std::size_t jEnd = j;
      while (iEnd < a.size() && a[iEnd] >= '0' && a[iEnd] <= '9') ++iEnd;
      while (jEnd < b.size() && b[jEnd] >= '0' && b[jEnd] <= '9') ++jEnd;
      const double x = std::stod(a.substr(i, iEnd - i));
      const double y = std::stod(b.substr(j, jEnd - j));
      if (x != y) return x < y;
      i = iEnd;
      j = jEnd;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string joined(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + " " + std::string(b);
}

// The rules for names from before the BM_<operation>_<who>_<shape> convention.
std::optional<Role> classifiedOlderName(std::string_view base, std::string_view arguments) {
  struct Rule {
    std::string_view prefix;
    std::string_view operation;
    std::string_view ours;  // the start of who for the library, after the prefix
  };
  static constexpr Rule kRules[] = {
      {"Read", "JSON read", "JSON"},
      {"Lookup", "JSON lookup", "JSON"}, {"FirstLookup", "JSON first lookup", "JSON"},
  };
  for (const Rule& rule : kRules) {
    if (!startsWith(base, rule.prefix)) continue;
    const std::string_view who = base.substr(rule.prefix.size());
    const bool ours = startsWith(who, rule.ours);
    std::string_view variant = who;
    for (const std::string_view name : {"JSON", "Nlohmann", "RapidJSON", "Simdjson"}) {
      if (startsWith(variant, name)) variant.remove_prefix(name.size());
    }
    return Role{std::string(rule.operation), std::string(arguments), ours ? "Library" : std::string(who),
                startsWith(who, "Naive"), std::string(variant)};
  }
  if (startsWith(base, "Substring")) return Role{"substring", joined(base.substr(9), arguments), "Library"};
  if (startsWith(base, "IcuWalk")) return Role{"substring", joined(base.substr(7), arguments), "IcuWalk"};
  return std::nullopt;
}

Role classified(const std::string& name) {
  std::string_view base = name;
  if (startsWith(base, "BM_")) base.remove_prefix(3);
  std::string_view arguments;
  if (const auto slash = base.find('/'); slash != std::string_view::npos) {
    arguments = base.substr(slash + 1);
    base = base.substr(0, slash);
  }
  const auto first = base.find('_');
  if (first == std::string_view::npos) {
    if (auto role = classifiedOlderName(base, arguments)) return *role;
    return Role{std::string(base), std::string(arguments), "?"};
  }
  const auto second = base.find('_', first + 1);
  Role role;
  role.operation = base.substr(0, first);
  role.who = base.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  role.shape = joined(second == std::string_view::npos ? std::string_view() : base.substr(second + 1), arguments);
  role.naive = startsWith(role.who, "Naive");
  return role;
}

// The times of one benchmark's repetitions, in nanoseconds per iteration.
struct Measured {
  std::vector<double> repetitions;
  std::optional<double> median;  // when only aggregates are reported
  std::optional<double> cv;
  bool failed = false;

  [[nodiscard]] std::optional<double> time() const {
    if (!repetitions.empty()) {
      std::vector<double> sorted = repetitions;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t n = sorted.size();
      return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    return median;
  }

  // The coefficient of variation of the repetitions, as a fraction.
  [[nodiscard]] std::optional<double> spread() const {
    if (repetitions.size() >= 2) {
      double mean = 0;
      for (double t : repetitions) mean += t;
      mean /= static_cast<double>(repetitions.size());
      double squares = 0;
      for (double t : repetitions) squares += (t - mean) * (t - mean);
      return std::sqrt(squares / static_cast<double>(repetitions.size() - 1)) / mean;
    }
    return cv;
  }
};

// CPU time: on a shared machine the wall-clock time also counts the time the benchmark waited for a
// core, which has nothing to do with the code. A benchmark that times itself (manual time: the work
// runs in another process) or asks for real time gives that time.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  const bool ownTime = !run.run_name.time_type.empty();
  return (ownTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
         benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

std::string formattedTime(const Measured& measured) {
  const auto time = measured.time();
  if (measured.failed || !time) return "failed";
  const double ns = *time;
  char text[48];
  if (ns < 1e3) {
    std::snprintf(text, sizeof text, "%.1f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  }
  std::string result = text;
  if (const auto spread = measured.spread()) {
    std::snprintf(text, sizeof text, " ±%.0f%%", *spread * 100);
    result += text;
  }
  return result;
}

// The ratio peer time / ours, repetition by repetition (the n-th of each, which interleaving runs
// close together): the median, with the lowest and highest. With aggregates only, the ratio of the
// medians.
std::string formattedRatio(const Measured& ours, const Measured& peer) {
  if (ours.failed || peer.failed || !ours.time() || !peer.time()) return "-";
  char text[64];
  const std::size_t n = std::min(ours.repetitions.size(), peer.repetitions.size());
  if (n < 2) {
    std::snprintf(text, sizeof text, "%.2fx", *peer.time() / *ours.time());
    return text;
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < n; ++i) ratios.push_back(peer.repetitions[i] / ours.repetitions[i]);
  std::sort(ratios.begin(), ratios.end());
  const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", median, ratios.front(), ratios.back());
  return text;
}

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  // Every repetition is kept for the table; the console shows only the aggregates when there are any.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> aggregates;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate) aggregates.push_back(run);
    }
    ConsoleReporter::ReportRuns(aggregates.empty() ? runs : aggregates);
    for (const Run& run : runs) {
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      Measured& measured = measured_[name];
      if (run.error_occurred) {
        measured.failed = true;
      } else if (run.run_type == Run::RT_Iteration) {
        measured.repetitions.push_back(nanoseconds(run));
      } else if (run.aggregate_name == "median") {
        measured.median = nanoseconds(run);
      } else if (run.aggregate_name == "cv") {
        measured.cv = run.cpu_accumulated_time;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    printSummary();
  }

 private:
  struct Row {
    std::string operation;
    std::string shape;
    std::string ours;
    std::vector<std::pair<Role, std::string>> peers;  // role and benchmark name
  };

  void printSummary() {
    std::vector<Row> rows;
    std::vector<std::string> unpaired;
    const auto rowFor = [&rows](const Role& role) -> Row& {
      for (Row& row : rows) {
        if (row.operation == role.operation && row.shape == role.shape) return row;
      }
      return rows.emplace_back(Row{role.operation, role.shape, {}, {}});
    };
    std::vector<std::pair<Role, std::string>> roles;
    for (const std::string& name : order_) roles.emplace_back(classified(name), name);
    // A variant that both ours and a peer carry is part of the input.
    std::vector<std::string> shapes;
    for (const auto& [role, name] : roles) {
      std::string shape = role.shape;
      for (const auto& [other, otherName] : roles) {
        if (!role.variant.empty() && other.operation == role.operation && other.shape == role.shape &&
            other.variant == role.variant && (other.who == "Library") != (role.who == "Library")) {
          shape = joined(role.variant, role.shape);
          break;
        }
      }
      shapes.push_back(std::move(shape));
    }
    for (std::size_t i = 0; i < roles.size(); ++i) roles[i].first.shape = shapes[i];
    for (const auto& [role, name] : roles) {
      if (role.who == "?") {
        unpaired.push_back(name);
      } else if (role.who == "Library") {
        Row& row = rowFor(role);
        if (row.ours.empty()) {
          row.ours = name;
        } else {
          // A second benchmark of ours on the same input and no name to tell them apart: its own row.
          rows.push_back(Row{role.operation, joined(role.variant.empty() ? name : role.variant, role.shape), name, {}});
        }
      } else {
        rowFor(role).peers.emplace_back(role, name);
      }
    }
    // Runs arrive in a random order when they are interleaved; the table has its own.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.operation != b.operation ? a.operation < b.operation : naturallyBefore(a.shape, b.shape);
    });
    // The strongest peer (the quickest) first; naive forms after every other.
    for (Row& row : rows) {
      std::sort(row.peers.begin(), row.peers.end(), [this](const auto& a, const auto& b) {
        if (a.first.naive != b.first.naive) return b.first.naive;
        const auto aTime = measured_[a.second].time();
        const auto bTime = measured_[b.second].time();
        if (aTime.has_value() != bTime.has_value()) return aTime.has_value();
        if (aTime && *aTime != *bTime) return *aTime < *bTime;
        return a.first.who < b.first.who;
      });
    }

    std::FILE* out = stdout;
    std::fprintf(out,
                 "\nStanding (CPU time, median of the repetitions ± their coefficient of variation; ratio = the "
                 "median of the repetitions' peer time / ours, with the lowest and highest; above 1 means the "
                 "library is faster; the strongest peer first)\n");
    std::fprintf(out, "%-20s %-28s %-18s %-42s %-18s %s\n", "operation", "input", "ours", "peer", "peer time",
                 "ratio");
    std::fprintf(out, "%s\n", std::string(136, '-').c_str());
    for (const Row& row : rows) {
      const Measured* ours = row.ours.empty() ? nullptr : &measured_[row.ours];
      const std::string oursText = ours ? formattedTime(*ours) : "-";
      if (row.peers.empty()) {
        std::fprintf(out, "%-20s %-28s %-18s %-42s\n", row.operation.c_str(), row.shape.c_str(), oursText.c_str(),
                     "(no peer)");
        continue;
      }
      // Strong peers come first; naive forms are labelled as such.
      bool first = true;
      for (const auto& [role, name] : row.peers) {
        const Measured& peer = measured_[name];
        const std::string ratio = ours ? formattedRatio(*ours, peer) : "-";
        const std::string who = role.naive ? role.who + " (naive form)" : role.who;
        std::fprintf(out, "%-20s %-28s %-18s %-42s %-18s %s\n", first ? row.operation.c_str() : "",
                     first ? row.shape.c_str() : "", first ? oursText.c_str() : "", who.c_str(),
                     formattedTime(peer).c_str(), ratio.c_str());
        first = false;
      }
    }
    for (const std::string& name : unpaired) {
      std::fprintf(out, "%-49s %-18s (name not in the BM_<operation>_<who>_<shape> form)\n", name.c_str(),
                   formattedTime(measured_[name]).c_str());
    }
  }

  std::vector<std::string> order_;
  std::map<std::string, Measured> measured_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
