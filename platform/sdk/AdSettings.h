#pragma once
// How the simulated ad mediation service behaves: how long a load takes, how often a load is
// filled, how often a show fails, and how long an ad plays before it can be closed. The values
// come from config/ads.json,
//   {
//     "loadDelaySeconds": real seconds from a load call to its result, 0 to 600,
//     "fillRate": chance that a load brings an ad, 0 to 1,
//     "displayFailureRate": chance that showing a ready ad fails, 0 to 1,
//     "countdownSeconds": real seconds an ad plays before its close control appears, 0.5 to 120,
//     "seed": seed of the service's own random stream, 0 to 4294967295
//   }
// (a field left out keeps its default; an unknown field is an error, so a misspelt one is not
// silently ignored), and can be overridden for play testing by the command line's
//   --ads fill=0.5,delay=2,fail=0.1,countdown=3,seed=7
// Every error names the file (or "--ads") and the field.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct AdSettings {
  float loadDelaySeconds = 1.5f;    ///< ads are usually ready a second and a half after a load
  float fillRate = 0.9f;            ///< nine loads in ten bring an ad
  float displayFailureRate = 0.02f; ///< one show in fifty fails
  float countdownSeconds = 5.0f;    ///< a short video
  std::uint32_t seed = 1;

  static constexpr float kMaxLoadDelaySeconds = 600.0f;
  static constexpr float kMinCountdownSeconds = 0.5f;
  static constexpr float kMaxCountdownSeconds = 120.0f;
};

struct AdSettingsResult {
  AdSettings settings;
  std::string error;  ///< empty when valid; otherwise names the file (or flag) and the field
  bool Ok() const { return error.empty(); }
};

/// Checks `json`, the text of `fileName` (used in errors only), over the defaults.
AdSettingsResult ParseAdSettings(std::string_view json, std::string_view fileName);
/// Reads and checks the file at `path`.
AdSettingsResult LoadAdSettings(const std::string& path);
/// Applies a command-line override ("fill=0.5,delay=2", see above) to `base`.
AdSettingsResult ApplyAdSettingsOverride(const AdSettings& base, std::string_view pairs);

/// config/ads.json beside the binaries, or else in the source tree (as FindSdkConfigPath).
std::string FindAdSettingsPath();

}  // namespace platform
