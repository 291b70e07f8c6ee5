/*
 * Builds the game scene from code and hands its parts to GameManager. Small helpers each create a
 * named object and return it; BuildHud and BuildGameScene store many of these pointers in the
 * manager's fields. Names matter as much as pointers, since later layout steps find objects by
 * path, so a step that looks something up has to follow the one that creates it.
 */
#include <string_view>

#include "ads/AdsManager.h"
#include "content/AimRig.h"
#include "content/Effects.h"
#include "content/GameSceneVisuals.h"
#include "content/PhysicsLayers.h"
#include "content/RewardOffers.h"
#include "content/RocketBlasts.h"
#include "content/RocketTemplates.h"
#include "content/Scenes.h"
#include "content/Screens.h"
#include "flow/AttributionInit.h"
#include "flow/GameManager.h"
#include "flow/TranslationList.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game::content {

using platform::Button;
using platform::GameObject;
using platform::Image;
using platform::TextLabel;
using platform::Vector4;

namespace {

const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kBacking{0.0f, 0.0f, 0.0f, 0.6f};
const Vector4 kPanel{0.12f, 0.14f, 0.2f, 0.95f};
const Vector4 kOfferGreen{0.2f, 0.7f, 0.3f, 1.0f};
const Vector4 kOfferBlue{0.2f, 0.45f, 0.85f, 1.0f};
const Vector4 kOfferOrange{0.95f, 0.55f, 0.1f, 1.0f};
const Vector4 kBanner{0.95f, 0.8f, 0.15f, 1.0f};
const Vector4 kClear{1.0f, 1.0f, 1.0f, 0.0f};

// The name is part of a path such as HUD/RocketsPanel/RocketLeftText, by which the layout code
// finds the object; a path that no longer matches is skipped without an error. An inactive child
// is switched off here, before the caller adds components to it.
GameObject* Child(GameObject* parent, std::string_view name, bool active = true) {
  GameObject* object = GameObject::Create(name, parent->transform());
  if (!active) object->SetActive(false);
  return object;
}

TextLabel* Label(GameObject* parent, std::string_view name, std::string_view text) {
  TextLabel* label = Child(parent, name)->AddComponent<TextLabel>();
  label->text = std::string(text);
  return label;
}

GameObject* Panel(GameObject* parent, std::string_view name, const Vector4& color, bool active) {
  GameObject* panel = Child(parent, name, active);
  panel->AddComponent<Image>()->color = color;
  return panel;
}

// A button is a tinted image with a label child; `operation` of `target` is what a click calls.
GameObject* MakeButton(GameObject* parent, std::string_view name, std::string_view text, const Vector4& color,
                       platform::Component* target, std::string_view operation, bool active = true) {
  GameObject* button = Panel(parent, name, color, active);
  Button* control = button->AddComponent<Button>();
  // A null target leaves the click unbound and the operation name unread, as for the three booster
  // offers. The operation is a plain string, so the compiler does not notice a misspelt one.
  if (target) control->Bind(target, std::string(operation));
  Label(button, "Label", text);
  return button;
}

GameObject* Banner(GameObject* parent, std::string_view name, std::string_view text) {
  GameObject* banner = Panel(parent, name, kBanner, false);
  Label(banner, "Text", text);
  return banner;
}

GameObject* ResultPanel(GameObject* canvas, std::string_view name, std::string_view message) {
  GameObject* panel = Panel(canvas, name, kPanel, false);
  Label(panel, "ResultText", message);
  return panel;
}

void BuildHud(GameObject* canvas, GameManager& manager) {
  GameObject* hud = Child(canvas, "HUD");
  manager.LevelText = Label(hud, "LevelText", "");

  GameObject* rockets = Child(hud, "RocketsPanel");
  // Only the sprite's name is set here; on a first run the picture is registered under it later,
  // in AddGameSceneVisuals.
  rockets->AddComponent<Image>()->sprite = "RocketIcon";
  manager.RocketLeftText = Label(rockets, "RocketLeftText", "");

  GameObject* cash = Child(hud, "CashPanel");
  cash->AddComponent<Image>()->sprite = "CashIcon";
  manager.CoinTotalText = Label(cash, "CoinTotalText", "");

  // The start control covers the screen: the first tap anywhere starts the level.
  GameObject* start = Panel(hud, "StartButton", kClear, true);
  start->AddComponent<Button>()->Bind(&manager, "StartGame");
  manager.CallToActionText = Label(start, "CallToActionText", "");

  GameObject* shop = BuildShopButton(hud);
  GameObject* upgrades = BuildUpgradePanel(hud, manager);
  manager.RemoveOnGameStart = {start, shop, upgrades};

  // No caption, because LayOutHud puts the RestartIcon sprite on this button.
  MakeButton(hud, "RestartButton", "", kWhite, &manager, "RestartScene");

  GameObject* rapidFire = Child(hud, "RapidFireOnText", false);
  rapidFire->AddComponent<TextLabel>();
  manager.RapidFireOnText = rapidFire;

  GameObject* offers = Child(hud, "BoosterOffers");
  // The container stays active and each button is hidden by itself, so one offer can be shown
  // without the others.
  manager.SplitButton = MakeButton(offers, "SplitButton", TranslationList::Split, kOfferBlue, nullptr, "", false);
  manager.ClusterButton =
      MakeButton(offers, "ClusterButton", TranslationList::Cluster, kOfferOrange, nullptr, "", false);
  manager.Plus5Button = MakeButton(offers, "Plus5Button", TranslationList::PlusFive, kOfferGreen, nullptr, "", false);

  manager.BonusMessage = Banner(hud, "BonusMessage", "BONUS STAGE");
  manager.NewWorldUnlockedMessage = Banner(hud, "NewWorldUnlockedMessage", "NEW WORLD UNLOCKED");
  manager.OutOfAmmo = Banner(hud, "OutOfAmmo", TranslationList::OutOfAmmo);
}

}  // namespace

void BuildGameScene() {
  GameObject* managerObject = GameObject::Create("GameManager");
  GameManager& manager = *managerObject->AddComponent<GameManager>();
  GameObject::Create("AttributionInit")->AddComponent<AttributionInit>();
  // Every level brings its controller along; the first one stays for the run and the later
  // ones remove themselves. Tagged before the component is added: its creation counts the tag.
  GameObject* ads = GameObject::Create("AdsManager");
  ads->SetTag(AdsManager::kTag);
  ads->AddComponent<AdsManager>();

  // A bare tagged object for now: AddGameSceneVisuals finds it by name and gives it mesh, collider
  // and position.
  GameObject::Create("Floor")->SetTag("Floor");

  GameObject* effects = GameObject::Create("Effects");
  manager.Confetti = Child(effects, "Confetti", false);

  GameObject* canvas = GameObject::Create("Canvas");
  BuildHud(canvas, manager);
  // Each fade is a sibling of its panel, not its parent, so switching one on does not show the
  // other.
  manager.WinBackingFade = Panel(canvas, "WinBackingFade", kBacking, false);
  manager.LoseBackingFade = Panel(canvas, "LoseBackingFade", kBacking, false);
  manager.WinPanel = ResultPanel(canvas, "WinPanel", TranslationList::MissionComplete);
  manager.LosePanel = ResultPanel(canvas, "LosePanel", TranslationList::MissionFailed);
  const RocketTemplates rockets = BuildRocketTemplates();
  AddRocketSkins(rockets.rocket, rockets.splitRocket);
  AddRocketBlasts(rockets, BuildFloorCrackTemplate(kRocketCrackSize));
  // Has to come before BuildScreens, whose launcher skins hang on this rig and are skipped if it
  // is not found.
  BuildAimRig(canvas, rockets.rocket);
  // Needs the HUD to exist, as it places HUD parts by path. It also adds the Canvas component that
  // BuildScreens looks for to set the scale mode, and BuildScreens then moves the start prompt
  // from the place given here, so swapping the two would lose both.
  AddGameSceneVisuals();
  BuildScreens(canvas, manager);
  BuildRewardOffers(canvas, manager);
  ConfigurePhysicsLayers();
}

}  // namespace game::content
