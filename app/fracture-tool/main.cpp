// townbuster-fracture: breaks a mesh file into closed fragments from the command line. Run it
// with --help for the usage.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/fracture-tool/FractureJob.h"
#include "app/fracture-tool/MeshImport.h"
#include "fracture/StagedFolder.h"
#include "app/fracture-tool/ToolOptions.h"
#include "platform/core/Log.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitWarned = 3;  // --strict and at least one warning

int Report(const char* kind, const std::exception& error, int code) {
  std::cerr << "townbuster-fracture: " << kind << error.what() << "\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fracture;
  using namespace fracture::tool;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ToolOptions options;
  try {
    options = ParseToolOptions(args);
  } catch (const UsageError& error) {
    std::cerr << "townbuster-fracture: usage error: " << error.what() << "\n\n" << ToolUsage();
    return kExitBadInput;
  }
  if (options.help) {
    std::cout << ToolUsage();
    return kExitDone;
  }
  try {
    StagedFolder::CheckTarget(OutputFolder(options));
  } catch (const WriteError& error) {
    std::cerr << "townbuster-fracture: usage error: --out: " << error.what() << "\n";
    return kExitBadInput;
  }
  // The library logs a line per cut that needed an even-odd cap; the summary's warnings say it
  // once for the run.
  platform::Log::SetEcho(false);
  try {
    const nlohmann::json summary = RunFractureJob(options);
    for (const auto& warning : summary["warnings"]) {
      std::cerr << "townbuster-fracture: warning: " << warning.get<std::string>() << "\n";
    }
    std::cout << summary.dump(2) << "\n";
    return options.strict && !summary["warnings"].empty() ? kExitWarned : kExitDone;
  } catch (const Interrupted& stop) {
    // The staging folder is gone; end as the signal would have ended us.
    std::cerr << "townbuster-fracture: " << stop.what() << "\n";
    std::signal(stop.signal, SIG_DFL);
    std::raise(stop.signal);
    return kExitFailed;
  } catch (const InputError& error) {
    return Report("error: ", error, kExitBadInput);
  } catch (const WriteError& error) {
    return Report("error: ", error, kExitFailed);
  } catch (const std::exception& error) {
    return Report("the fracture failed, nothing was written: ", error, kExitFailed);
  }
}
