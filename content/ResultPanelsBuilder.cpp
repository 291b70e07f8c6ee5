#include <string>
#include <vector>

#include "content/CallOnEnable.h"
#include "content/ScreenIcons.h"
#include "content/Screens.h"
#include "content/UiBuild.h"
#include "content/PanelOpening.h"
#include "flow/CanvasManager.h"
#include "flow/GameManager.h"
#include "flow/LinkBackToCanvas.h"
#include "flow/MedalChange.h"
#include "flow/TranslationList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

namespace game::content {

using namespace ui;
using platform::Ref;
using platform::TextAlignment;

namespace {

const Vector2 kPanelSize{960.0f, 1100.0f};
const Vector4 kFailRed{1.0f, 0.42f, 0.35f, 1.0f};

void Restyle(GameObject* object, Vector2 anchor, Vector2 inset, Vector2 size) {
  auto* rect = object->GetComponent<platform::RectTransform>();
  if (rect == nullptr) rect = object->AddComponent<platform::RectTransform>();
  rect->Anchor(anchor);
  rect->anchoredPosition = inset;
  rect->sizeDelta = size;
}

// One row of the coin tally: a caption, the gem of the coin currency beside the number.
platform::TextLabel* CoinRow(GameObject* row, std::string caption) {
  Label(row, "Caption", kLeft, {0.0f, 0.0f}, {330.0f, 100.0f}, std::move(caption), 52.0f, TextAlignment::MiddleRight);
  Icon(row, "Gem", kLeft, {350.0f, 0.0f}, {80.0f, 80.0f}, kGemIcon);
  return Label(row, "Amount", kLeft, {450.0f, 0.0f}, {300.0f, 100.0f}, "0", 68.0f, TextAlignment::MiddleLeft);
}

GameObject* Part(GameObject* parent, std::string_view name, float y, Vector2 size) {
  return Node(parent, name, kCentre, {0.0f, y}, size, false);
}

// One press leaves the panel: the button locks so a second tap cannot bank the tally again.
GameObject* LeaveButton(GameObject* panel, std::string_view name, std::string text, CanvasManager& canvas) {
  GameObject* part = Part(panel, name, -420.0f, {620.0f, 150.0f});
  AddImage(part, kGreen, {}, 30.0f);
  auto* button = part->AddComponent<platform::Button>();
  AddLabel(Stretched(part, "Label"), std::move(text), 68.0f);
  AddOpening(part);
  Ref<CanvasManager> target = &canvas;
  Ref<platform::Button> self = button;
  button->onClick = [target, self] {
    if (platform::Button* pressed = self.Get()) pressed->interactable = false;
    if (CanvasManager* manager = target.Get()) manager->RetryGameTakeCoins();
  };
  return part;
}

void OpenWith(GameObject* panel, platform::Component* target, std::string operation, float delay) {
  auto* call = panel->AddComponent<CallOnEnable>();
  call->target = target;
  call->operation = std::move(operation);
  call->delaySeconds = delay;
}

// Four streams of paper squares in front of the camera, falling under a little gravity.
void BuildConfetti(GameManager& manager) {
  GameObject* confetti = manager.Confetti.Get();
  if (confetti == nullptr) return;
  // Twelve units in front of the camera, a little below the middle of the view.
  if (GameObject* camera = GameObject::Find("Main Camera")) {
    platform::Transform* view = camera->transform();
    confetti->transform()->SetPosition(view->position() + view->rotation() * platform::Vector3(0.0f, -1.5f, 12.0f));
  }
  const Vector4 colours[] = {{1.0f, 0.3f, 0.35f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1.0f, 1}, {0.45f, 0.95f, 0.4f, 1}};
  std::uint32_t seed = 11;
  for (const Vector4& colour : colours) {
    GameObject* stream = GameObject::Create("ConfettiStream", confetti->transform());
    auto* particles = stream->AddComponent<platform::ParticleSystem>();
    platform::ParticleSettings& s = particles->settings;
    s.burstCount = 25;
    s.rateOverTime = 8.0f;
    s.duration = 2.0f;
    s.maxParticles = 60;
    s.lifetime = {1.6f, 2.6f};
    s.speed = {3.0f, 6.0f};
    s.coneAngle = 40.0f;
    s.gravity = 0.25f;
    s.drag = 0.8f;
    s.startSize = s.endSize = 0.09f;
    s.startColor = colour;
    s.endColor = Vector4(glm::vec3(colour), 0.0f);
    s.shape = platform::ParticleShape::Square;
    particles->seed = seed++;
  }
}

}  // namespace

void BuildResultPanels(GameObject* canvas, GameManager& manager) {
  auto& canvasManager = *canvas->AddComponent<CanvasManager>();
  GameObject* hud = FindUnder(canvas, "HUD");
  GameObject* win = manager.WinPanel.Get();
  GameObject* lose = manager.LosePanel.Get();
  if (hud == nullptr || win == nullptr || lose == nullptr) return;
  // Opaque, so the banners under them do not show through.
  for (GameObject* panel : {win, lose})
    if (auto* image = panel->GetComponent<platform::Image>()) {
      image->color = kCard;
      image->cornerRadius = 28.0f;
    }
  for (GameObject* backing : {manager.WinBackingFade.Get(), manager.LoseBackingFade.Get()})
    if (backing != nullptr) AddOpening(backing);

  // Win: "LEVEL n", the result, the medal of the stage just won, then the parts one by one.
  Restyle(win, kCentre, {0.0f, 0.0f}, kPanelSize);
  canvasManager.LevelNumberText = Label(win, "LevelNumberText", kTop, {0.0f, -50.0f}, {800.0f, 110.0f}, "", 80.0f);
  if (GameObject* result = FindUnder(win, "ResultText")) {
    Restyle(result, kTop, {0.0f, -175.0f}, {920.0f, 100.0f});
    if (auto* label = result->GetComponent<platform::TextLabel>()) {
      label->fontSize = 68.0f;
      label->color = kGold;
    }
  }
  GameObject* medal = Node(win, "Medal", kCentre, {0.0f, 130.0f}, {260.0f, 260.0f});
  platform::Image* medalImage = AddImage(medal, kWhite, kStageMedal);
  auto* medalChange = medal->AddComponent<MedalChange>();
  medalChange->BonusMedal = kBonusMedal;
  medalChange->WorldMedal = kWorldMedal;
  medalChange->MedalUI = medalImage;

  GameObject* winTally = Part(win, "TallyRow", -110.0f, {760.0f, 100.0f});
  canvasManager.WinCoins = CoinRow(winTally, "EARNED");
  AddOpening(winTally);

  // Lose: the result over a grey rocket, then its parts.
  Restyle(lose, kCentre, {0.0f, 0.0f}, kPanelSize);
  if (GameObject* result = FindUnder(lose, "ResultText")) {
    Restyle(result, kTop, {0.0f, -90.0f}, {920.0f, 110.0f});
    if (auto* label = result->GetComponent<platform::TextLabel>()) {
      label->fontSize = 72.0f;
      label->color = kFailRed;
    }
  }
  Icon(lose, "SpentRocket", kCentre, {0.0f, 150.0f}, {260.0f, 260.0f}, "RocketIcon")->color = {0.45f, 0.45f, 0.5f, 1.0f};
  GameObject* loseTally = Part(lose, "TallyRow", -110.0f, {760.0f, 100.0f});
  canvasManager.LoseCoins = CoinRow(loseTally, "EARNED");
  AddOpening(loseTally);

  // The coin total is one read-out shared by both panels: a part of each, drawn over them.
  GameObject* totalRow = Node(canvas, "CoinTotalRow", kCentre, {0.0f, -230.0f}, {760.0f, 100.0f}, false);
  canvasManager.CoinTotal = CoinRow(totalRow, "TOTAL");
  AddOpening(totalRow);

  GameObject* next = LeaveButton(win, "ContinueButton", TranslationList::Continue, canvasManager);
  GameObject* retry = LeaveButton(lose, "RetryButton", TranslationList::Retry, canvasManager);

  canvasManager.WinPanelObj = win;
  canvasManager.LosePanelObj = lose;
  canvasManager.WinPanelParts = {winTally, totalRow, next};
  canvasManager.LosePanelParts = {loseTally, totalRow, retry};
  canvasManager.StartButton = FindUnder(hud, "StartButton");
  canvasManager.UpgradesPanel = FindUnder(hud, "UpgradesPanel");
  // A first-time player has no cash yet: the first level shows only the start prompt and shop.
  canvasManager.HideUpgradesOnStage1 = true;
  canvasManager.collectsCoins = true;
  canvasManager.SetLoseCoins = 25.0f;
  if (GameObject* start = canvasManager.StartButton.Get()) {
    Ref<CanvasManager> target = &canvasManager;
    start->GetComponent<platform::Button>()->onClick = [target] {
      if (CanvasManager* c = target.Get()) c->StartGameButton();
    };
  }

  // Each panel fills its tally as it opens and reveals its parts once its opening has played.
  for (GameObject* panel : {win, lose}) {
    auto* link = panel->AddComponent<LinkBackToCanvas>();
    link->MainCanvas = canvas;
    link->isWin = panel == win;
    OpenWith(panel, &canvasManager, panel == win ? "WinLevel" : "LoseLevel", 0.0f);
    AddOpening(panel, kOpeningSeconds, "ActivatePanelParts");
  }
  BuildConfetti(manager);
}

}  // namespace game::content
