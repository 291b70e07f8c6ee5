#pragma once
// The build configuration the start-up components pass to the SDKs. The app loads and checks
// config/sdk.json before the first scene (a bad file stops the start with the file and field
// named); tests set the values directly.

#include <string>

#include "platform/core/StaticsRegistry.h"
#include "platform/sdk/SdkConfig.h"

namespace game {

class SdkSettings {
 public:
  /// The checked configuration in use.
  static inline platform::SdkConfig Config;

  /// Loads and checks `path`; on success it becomes Config. Returns the error text, empty on
  /// success (Config is left as it was on failure).
  static std::string Load(const std::string& path);

  static void ResetStatics() { Config = {}; }
};

inline const bool kSdkSettingsStatics = platform::RegisterStatics("SdkSettings", &SdkSettings::ResetStatics);

}  // namespace game
