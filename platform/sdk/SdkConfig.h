#pragma once
// The build configuration of the SDK stand-ins: keys and ad unit ids, kept in config/sdk.json,
//   {
//     "attributionKey": 32 characters, upper-case letters A-Z and digits 0-9,
//     "adSdkKey": 86 characters, letters, digits and '_',
//     "bannerAdUnitId", "interstitialAdUnitId", "rewardedAdUnitId": 16 lower-case hex digits each
//   }
// Other members are ignored. Every field is checked at load so that a bad build fails at start
// with the file and the field named, not later inside a service.

#include <string>
#include <string_view>

namespace platform {

struct SdkConfig {
  std::string attributionKey;
  std::string adSdkKey;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;

  static constexpr std::size_t kAttributionKeyLength = 32;
  static constexpr std::size_t kAdSdkKeyLength = 86;
  static constexpr std::size_t kAdUnitIdLength = 16;
};

struct SdkConfigResult {
  SdkConfig config;
  std::string error;  ///< empty when valid; otherwise names the file and the field
  bool Ok() const { return error.empty(); }
};

/// Checks `json`, the text of the file `fileName` (used in the error only).
SdkConfigResult ParseSdkConfig(std::string_view json, std::string_view fileName);
/// Reads and checks the file at `path`.
SdkConfigResult LoadSdkConfig(const std::string& path);

/// The configuration file to load: `overridePath` when given; else <binary dir>/../config/sdk.json
/// when that exists (the build copies it there); else the source tree's config/sdk.json.
std::string FindSdkConfigPath(const std::string& overridePath = {});

/// The build configuration file `fileName` of config/: <binary dir>/../config/`fileName` when that
/// exists (the build copies it there); else the source tree's config/`fileName`.
std::string FindConfigPath(const std::string& fileName);

}  // namespace platform
