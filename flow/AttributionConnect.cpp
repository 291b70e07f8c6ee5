/*
 * Sets the store type before connecting, so the connection is made with Google Play already
 * chosen.
 */
#include "flow/AttributionConnect.h"

#include "flow/SdkSettings.h"
#include "platform/sdk/Attribution.h"

namespace game {

void AttributionConnect() {
  platform::Attribution& attribution = platform::Attribution::GetInstance(SdkSettings::Config.attributionKey);
  attribution.SetAppStoreType(platform::AppStoreType::GooglePlay);
  attribution.Connect();
}

}  // namespace game
