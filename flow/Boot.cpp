#include "flow/Boot.h"

#include "flow/AttributionConnect.h"
#include "flow/GameSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/Analytics.h"

namespace game {

void Boot::Start() {
  // The settings panel applies the stored sound setting only while it runs; the player who
  // turned sound off must not hear the start of the game.
  GameSettings::ApplyStoredSound();
  platform::Analytics::Initialize();
  platform::Analytics::SubscribeToAdImpressions();
  AttributionConnect();
  StartSequence("LoadTheGame", LoadTheGame());
}

void Boot::OnApplicationPause(bool paused) {
  if (!paused) AttributionConnect();
}

void Boot::AttributionConnect() { game::AttributionConnect(); }

// Even when the SDK calls return at once, the game scene waits the full half second.
platform::Sequence Boot::LoadTheGame() {
  co_await Wait(kLoadDelaySeconds);
  platform::SceneManager::LoadScene(kGameSceneBuildIndex);
}

void Boot::Visit(platform::Visitor& v) { v.Operation("AttributionConnect", [this] { AttributionConnect(); }); }

}  // namespace game
