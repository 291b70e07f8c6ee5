/*
 * Replaces the shared Config only after the loaded file passes its check.
 */
#include "flow/SdkSettings.h"

namespace game {

std::string SdkSettings::Load(const std::string& path) {
  platform::SdkConfigResult result = platform::LoadSdkConfig(path);
  if (!result.Ok()) return result.error;
  Config = std::move(result.config);
  return {};
}

}  // namespace game
