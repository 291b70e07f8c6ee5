#include <string>

#include "content/PanelOpening.h"
#include "content/ScreenIcons.h"
#include "content/Screens.h"
#include "content/UiBuild.h"
#include "flow/CanvasManager.h"
#include "flow/GameManager.h"
#include "flow/MedalChange.h"
#include "flow/ProgressColor.h"
#include "flow/SettingsHotkey.h"
#include "flow/TimerController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace game::content {

using namespace ui;
using platform::Vector2;

namespace {

constexpr int kStageCount = 7;
constexpr float kDotSpacing = 110.0f;  // seven dots and the medal fit between the corner controls

void PlaceAt(GameObject* object, Vector2 anchor, Vector2 inset, Vector2 size) {
  if (object == nullptr) return;
  auto* rect = object->GetComponent<platform::RectTransform>();
  if (rect == nullptr) rect = object->AddComponent<platform::RectTransform>();
  rect->Anchor(anchor);
  rect->anchoredPosition = inset;
  rect->sizeDelta = size;
}

}  // namespace

// The world's seven stages as dots under the level label; the bonus stage (4) is a star and the
// finale (7) a crown, both larger. The medal of the current stage sits at the end of the row.
void BuildStageRow(GameObject* hud) {
  GameObject* row = Node(hud, "StageRow", kTop, {0.0f, -320.0f}, {900.0f, 110.0f});
  GameObject* line = Panel(row, "Line", kCentre, {-50.0f, 0.0f}, {kDotSpacing * (kStageCount - 1), 12.0f},
                           {0.0f, 0.0f, 0.0f, 0.35f});
  line->GetComponent<platform::Image>()->raycastTarget = false;
  for (int stage = 1; stage <= kStageCount; ++stage) {
    const bool bonus = stage == 4, finale = stage == kStageCount;
    const float size = bonus || finale ? 96.0f : 64.0f;
    const float x = -50.0f + kDotSpacing * (static_cast<float>(stage) - 4.0f);
    const char* sprite = bonus ? kBonusDot : finale ? kFinaleDot : kStageDot;
    platform::Image* dot = Icon(row, "Stage" + std::to_string(stage), kCentre, {x, 0.0f}, {size, size}, sprite);
    dot->gameObject()->AddComponent<ProgressColor>()->MyNumber = stage;
  }
  // Built inactive so that MedalChange first runs once its image is set.
  GameObject* medal = Node(row, "Medal", kCentre, {390.0f, 0.0f}, {100.0f, 100.0f}, false);
  platform::Image* medalImage = AddImage(medal, kWhite, kStageMedal);
  medalImage->raycastTarget = false;
  auto* change = medal->AddComponent<MedalChange>();
  change->BonusMedal = kBonusMedal;
  change->WorldMedal = kWorldMedal;
  change->MedalUI = medalImage;
  medal->SetActive(true);
}

void BuildScreens(GameObject* canvas, GameManager& manager) {
  RegisterScreenIcons();
  // A phone layout in any window: the whole 1080 x 1920 reference always fits, landscape
  // windows get room at the sides.
  if (auto* canvasComponent = canvas->GetComponent<platform::Canvas>())
    canvasComponent->scaleMode = platform::CanvasScaleMode::Expand;

  GameObject* hud = FindUnder(canvas, "HUD");
  BuildStageRow(hud);
  // The start prompt sits above the upgrade panel.
  PlaceAt(FindUnder(hud, "StartButton/CallToActionText"), {0.5f, 0.0f}, {0.0f, 700.0f}, {1000.0f, 140.0f});

  platform::Button* settingsButton =
      MakeButton(hud, "SettingsButton", kTopLeft, {40.0f, -190.0f}, {110.0f, 110.0f}, kWhite, "", 0.0f);
  settingsButton->GetComponent<platform::Image>()->sprite = kGearIcon;

  // Interstitials wait for three minutes of play, counted once for the whole run.
  GameObject::Create("TimerController")->AddComponent<TimerController>()->targetTime = 180.0f;

  BuildResultPanels(canvas, manager);
  BuildShopPanel(canvas, manager);
  BuildSettingsPanel(canvas);
  GameObject* settingsPanel = FindUnder(canvas, "SettingsPanel");
  platform::Ref<GameObject> panelRef = settingsPanel;
  settingsButton->onClick = [panelRef] {
    if (GameObject* panel = panelRef.Get()) panel->SetActive(true);
  };
  canvas->AddComponent<SettingsHotkey>()->SettingsPanel = settingsPanel;

  // Banners open as the result panels' parts do; the out-of-ammo one is red, bad news.
  for (const char* banner : {"BonusMessage", "NewWorldUnlockedMessage", "OutOfAmmo"}) {
    GameObject* object = FindUnder(hud, banner);
    if (object == nullptr) continue;
    if (auto* image = object->GetComponent<platform::Image>()) image->cornerRadius = 28.0f;
  }
  // Running out is bad news: red, where the stage banners are gold.
  if (GameObject* outOfAmmo = FindUnder(hud, "OutOfAmmo"))
    outOfAmmo->GetComponent<platform::Image>()->color = {0.85f, 0.2f, 0.18f, 1.0f};
  for (const char* banner : {"BonusMessage", "NewWorldUnlockedMessage", "OutOfAmmo"})
    if (GameObject* object = FindUnder(hud, banner)) AddOpening(object);
  BuildLauncherSkins();
}

}  // namespace game::content
