// Runs the fracture benchmarks and prints, after the usual table, the ratio of each of our
// benchmarks to its reference twin (<Name>_Ours/<args> against <Name>_Cgal/<args>).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark; without, the single run does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (median || times_.count(name) == 0) times_[name] = seconds;
      }
    }
  }

  void PrintRatios() const {
    bool header = false;
    for (const auto& [name, ours] : times_) {
      const std::size_t at = name.find("_Ours");
      if (at == std::string::npos) continue;
      std::string twin = name;
      twin.replace(at, 5, "_Cgal");
      const auto reference = times_.find(twin);
      if (reference == times_.end()) continue;
      if (!header) {
        std::printf("\n%-44s %12s %12s %8s\n", "benchmark (ours / CGAL)", "ours ms", "CGAL ms",
                    "ratio");
        header = true;
      }
      std::printf("%-44s %12.3f %12.3f %8.2f\n", name.c_str(), ours * 1e3,
                  reference->second * 1e3, ours / reference->second);
    }
  }

 private:
  std::map<std::string, double> times_;  // seconds per iteration
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
