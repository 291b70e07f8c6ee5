// townbuster-screens: the game with one of the screens around a level brought up, for looking at
// layouts at any window size. It plays the real game scene and reaches each screen through the
// scene's own controls; the only shortcuts are the store of a returning player (level, cash,
// upgrades, skins) and, for the in-play and lost screens, rockets already spent.
//
//   townbuster-screens --screen NAME [any option of townbuster]
//   e.g. townbuster-screens --screen shop --headless --frames 90 --size 1080x1920
//            --data-dir /tmp/screens --screenshot shop.png
//
// NAME: start (level 1, fresh install), hud (in play), win, lose, settings, upgrades, shop.
// Frames each needs before its screen is complete: start 60, hud 90, win 330, lose 500,
// settings 60, upgrades 60, shop 90. Use a fresh --data-dir: the store is written.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "content/Scenes.h"
#include "flow/GameManager.h"
#include "flow/SdkSettings.h"
#include "platform/app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace {

using platform::GameObject;
using platform::Store;

std::string g_screen;

bool NeedsEnemies() { return g_screen != "win" && g_screen != "start"; }

// A returning player's store for each screen.
void FillStore() {
  if (g_screen == "start") return;
  Store::SetInt("Progress", 12);
  Store::SetInt("World", 2);
  Store::SetInt("SubStage", g_screen == "win" ? 4 : 5);
  Store::SetFloat("Cash", 260.0f);
  if (g_screen == "upgrades") {
    Store::SetFloat("Power", 520.0f);
    Store::SetFloat("PowerCurrentPrice", 250.0f);
    Store::SetFloat("PowerUpgradeLevel", 4.0f);
    Store::SetFloat("SpeedCurrentPrice", 150.0f);
    Store::SetFloat("SpeedUpgradeLevel", 2.0f);
    Store::SetFloat("Earnings", 1.5f);
    Store::SetFloat("EarningsCurrentPrice", 300.0f);
    Store::SetFloat("EarningsUpgradeLevel", 3.0f);
  }
  if (g_screen == "shop") {
    Store::SetFloat("Cash", 1200.0f);
    Store::SetInt("SkinNumber1Owned", 1);
    Store::SetInt("SkinNumber3Owned", 1);
    Store::SetInt("SkinNumber4Owned", 1);
    Store::SetInt("SkinCurrent", 4);
  }
  if (g_screen == "settings") Store::SetInt("SoundsOff", 1);
  if (g_screen == "hud") {  // a bought skin on the launcher
    Store::SetInt("SkinNumber7Owned", 1);
    Store::SetInt("SkinCurrent", 7);
  }
}

bool Click(std::string_view path) {
  GameObject* canvas = GameObject::Find("Canvas");
  platform::Transform* found = canvas != nullptr ? canvas->transform()->Find(path) : nullptr;
  auto* button = found != nullptr ? found->gameObject()->GetComponent<platform::Button>() : nullptr;
  return button != nullptr && button->Click();
}

// Presses the screen's controls once the level has started up.
class ScreenDirector : public platform::Behaviour {
 public:
  void Update() override {
    if (++frame_ != 20) return;
    if (g_screen == "upgrades") game::AdsManager::RewardAdReady = true;  // a video is ready to pay
    if (g_screen == "hud" || g_screen == "lose") {
      Click("HUD/StartButton");
      game::GameManager::RocketsLeft = g_screen == "hud" ? 9 : 0;
      game::GameManager::UpdateRocketTotal = true;
    }
    if (g_screen == "settings") Click("HUD/SettingsButton");
    if (g_screen == "shop") Click("HUD/ShopButton");
  }

 private:
  int frame_ = 0;
};

void BuildDirectedGameScene() {
  game::content::BuildGameScene();
  if (NeedsEnemies())
    for (int i = 0; i < 3; ++i) GameObject::Create("Soldier")->SetTag("Enemy");
  GameObject::Create("ScreenDirector")->AddComponent<ScreenDirector>();
}

std::string Prepare(const platform::AppOptions& /*options*/, const std::string& /*dataDir*/) {
  if (std::string error = game::SdkSettings::Load(platform::FindSdkConfigPath()); !error.empty()) return error;
  game::content::RegisterScenes();
  platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &BuildDirectedGameScene);
  FillStore();
  return {};
}

constexpr const char* kScreens[] = {"start", "hud", "win", "lose", "settings", "upgrades", "shop"};

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
      g_screen = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  bool known = false;
  for (const char* name : kScreens) known = known || g_screen == name;
  if (!known) {
    std::fprintf(stderr, "townbuster-screens: --screen needs one of start, hud, win, lose, settings, upgrades, shop\n");
    return platform::kExitUsage;
  }
  platform::AppSetup setup;
  setup.programName = "townbuster-screens";
  setup.prepare = &Prepare;
  return platform::RunApp(static_cast<int>(rest.size()), rest.data(), setup);
}
