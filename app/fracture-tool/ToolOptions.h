#pragma once
// Command line of townbuster-fracture, parsed before any file is touched so that a bad value is
// reported by name and nothing is read or written.
//
//   townbuster-fracture cut IN --count N [--seed S] [--axes xyz] [--islands]
//                       [--texture-scale U V] [--out DIR] [--format obj|glb] [--strict]
//                       [--max-memory SIZE] [--pattern planes|impact|voronoi] [--impact X Y Z]
//                       [--threads N]
//   townbuster-fracture slice IN --normal X Y Z --origin X Y Z [--islands]
//                       [--texture-scale U V] [--out DIR] [--format obj|glb]

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fracture/CutPattern.h"
#include "fracture/FragmentFileFormat.h"
#include "platform/math/Math.h"

namespace fracture::tool {

enum class Command { Cut, Slice };

struct ToolOptions {
  Command command = Command::Cut;
  std::string input;
  int count = 0;  ///< pieces to cut into (cut)
  std::uint32_t seed = kDefaultSeed;
  bool xAxis = true, yAxis = true, zAxis = true;  ///< components of the random normals that vary
  bool islands = false;                           ///< split pieces into their connected islands
  platform::Vector2 textureScale{1.0f, 1.0f};     ///< cut-face texture repeats per unit
  platform::Vector3 normal{0.0f};                 ///< slice plane (slice)
  platform::Vector3 origin{0.0f};
  std::string outDir;  ///< empty: "<input name>-fragments" in the working folder
  FragmentFileFormat format = FragmentFileFormat::Obj;
  bool help = false;
  bool strict = false;  ///< every warning makes exit code 3
  CutPattern pattern = CutPattern::Planes;  ///< how the cuts are chosen (cut)
  /// Impact point of the impact pattern (the input's space); without one, its bounds' centre.
  std::optional<platform::Vector3> impact;
  int threads = 1;  ///< cutting threads (cut); any count gives the same fragments
  /// Memory the import may take; inputs that would need more are refused.
  std::uint64_t maxMemoryBytes = kDefaultMaxMemory;

  static constexpr std::uint64_t kDefaultMaxMemory = std::uint64_t{2} << 30;

  static constexpr std::uint32_t kDefaultSeed = 1;
  static constexpr int kMaxCount = 65536;
  static constexpr int kMaxThreads = 256;
};

/// A command line that cannot be run; the message names the argument.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses the arguments after the program name; throws UsageError.
ToolOptions ParseToolOptions(const std::vector<std::string_view>& args);

/// The output folder the options name (the default one when --out was not given).
std::string OutputFolder(const ToolOptions& options);

std::string ToolUsage();

}  // namespace fracture::tool
