/*
 * Runs the result and coin side of a level. A win or loss arrives through a static call, which
 * starts a timed sequence on the canvas in `instance`; continue or retry then banks the tally and
 * reloads the scene. Awake has to publish `instance` before Start, because ResetGlobals writes the
 * level label through it. The tally is a static that reaches the store when it is banked, so the
 * reload comes last. Separately, StartGameButton measures a starting distance that Update turns
 * into a bar fill.
 */
#include "flow/CanvasManager.h"

#include <glm/geometric.hpp>

#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "platform/core/SceneManager.h"
#include "platform/store/Store.h"

namespace game {

using platform::GameObject;
using platform::Store;
namespace keys = ProgressKeys;

void CanvasManager::ResetStatics() {
  instance = nullptr;
  gameStarted = false;
  TallyCoin = 0.0f;
}

// A newly loaded canvas takes over from the one before it. While the reference is empty, WinLevel
// and LoseLevel do nothing.
void CanvasManager::Awake() { instance = this; }

void CanvasManager::Start() {
  if (!UseProgressBar) {
    for (const platform::Ref<GameObject>& part : ProgressBarParts) {
      GameObject* object = part.Get();
      // An empty entry ends Start, not just the loop: the reset, the coin label and the upgrade
      // panel below are not reached.
      if (object == nullptr) return;
      object->SetActive(false);
    }
  }
  ResetGlobals();
  UpdateCoins();
  // Has to follow ResetGlobals, which fills in stage 1 as the default for a first run.
  if (Store::GetInt(keys::kProgress) == 1 && HideUpgradesOnStage1) {
    if (GameObject* panel = UpgradesPanel.Get()) panel->SetActive(false);
  }
}

void CanvasManager::ResetGlobals() {
  keys::FillDefault(keys::kProgress, 1);
  gameStarted = false;
  TallyCoin = 0.0f;
  CanvasManager* canvas = instance.Get();
  if (canvas == nullptr) return;
  if (platform::TextLabel* label = canvas->LevelNumberText.Get())
    label->text = "LEVEL " + std::to_string(Store::GetInt(keys::kProgress));
}

void CanvasManager::UpdateCoins() {
  if (platform::TextLabel* label = CoinTotal.Get()) label->text = FormatWhole(Store::GetFloat(keys::kCoins));
}

void CanvasManager::StartGameButton() {
  // Raised before the lookups, so a missing button or object still leaves the game started; Update
  // tests the references itself before it measures.
  gameStarted = true;
  GameObject* start = StartButton.Get();
  if (start == nullptr) return;
  start->SetActive(false);
  if (!UseProgressBar) return;
  ThePlayer = GameObject::Find(PlayerName);
  EndPoint = GameObject::Find(EndPointName);
  if (!ThePlayer || !EndPoint) return;
  ProgressBarStartDistance =
      glm::distance(ThePlayer->transform()->position(), EndPoint->transform()->position());
}

void CanvasManager::Update() {
  if (!gameStarted || !UseProgressBar) return;
  if (!ThePlayer || !EndPoint || !ProgressBar) return;
  // Starting 40 away and now 10 away gives 1 - 10 / 40 = 0.75, three quarters full.
  ProgressBarUpdatetDistance =
      glm::distance(ThePlayer->transform()->position(), EndPoint->transform()->position());
  // Two objects that start in one place give no distance to measure against: the bar is full.
  ProgressBar->fillAmount = ProgressBarStartDistance > 0.0f
                                ? 1.0f - ProgressBarUpdatetDistance / ProgressBarStartDistance
                                : 1.0f;
}

void CanvasManager::WinLevel(float TimeDelay) {
  if (CanvasManager* canvas = instance.Get()) canvas->StartSequence("DisplayWin", canvas->DisplayWin(TimeDelay));
}

void CanvasManager::LoseLevel(float TimeDelay) {
  if (CanvasManager* canvas = instance.Get()) canvas->StartSequence("DisplayLose", canvas->DisplayLose(TimeDelay));
}

void CanvasManager::ContinueGameTakeCoins() {
  // Stored before BankTally because that call leads to a scene reload, and the new scene builds
  // its level label from this value.
  Store::SetInt(keys::kProgress, Store::GetInt(keys::kProgress) + 1);
  BankTally();
}

void CanvasManager::RetryGameTakeCoins() { BankTally(); }

void CanvasManager::BankTally() {
  if (collectsCoins) {
    StartSequence("DelayContinueToAllowCoinsEffect", DelayContinueToAllowCoinsEffect());
    return;
  }
  // Without the effect, the total is stored and the reload requested in the same call: 100 stored
  // and a tally of 25 make 125.
  Store::SetFloat(keys::kCoins, Store::GetFloat(keys::kCoins) + TallyCoin);
  RestartScene();
}

void CanvasManager::RestartScene() {
  platform::SceneManager::LoadScene(platform::SceneManager::GetActiveScene().buildIndex);
}

platform::Sequence CanvasManager::DisplayWin(float TimeWait) {
  platform::TextLabel* coins = WinCoins.Get();
  if (coins == nullptr) co_return;
  coins->text = FormatWhole(TallyCoin);
  co_await Wait(TimeWait);
  if (GameObject* panel = WinPanelObj.Get()) panel->SetActive(true);
}

platform::Sequence CanvasManager::DisplayLose(float TimeWait) {
  // Replaces whatever the tally held, so the label here and a later BankTally use the same amount,
  // 25 unless the scene sets another.
  TallyCoin = SetLoseCoins;
  platform::TextLabel* coins = LoseCoins.Get();
  if (coins == nullptr) co_return;
  coins->text = FormatWhole(TallyCoin);
  co_await Wait(TimeWait);
  if (GameObject* panel = LosePanelObj.Get()) panel->SetActive(true);
}

platform::Sequence CanvasManager::DelayContinueToAllowCoinsEffect() {
  // Banked before the first wait, so a scene that goes away during the effect does not lose the
  // coins. The label follows after 2.4 seconds and the reload after 2.4 + 0.6 = 3.
  Store::SetFloat(keys::kCoins, Store::GetFloat(keys::kCoins) + TallyCoin);
  co_await Wait(kCoinEffectSeconds);
  UpdateCoins();
  co_await Wait(kAfterCoinsSeconds);
  RestartScene();
}

void CanvasManager::Visit(platform::Visitor& v) {
  v.Field("collectsCoins", collectsCoins);
  v.Field("SetLoseCoins", SetLoseCoins);
  v.Field("ThePlayer", ThePlayer);
  v.Field("EndPoint", EndPoint);
  v.Field("PlayerName", PlayerName);
  v.Field("EndPointName", EndPointName);
  v.Field("ProgressBarStartDistance", ProgressBarStartDistance);
  v.Field("ProgressBarUpdatetDistance", ProgressBarUpdatetDistance);
  v.Field("StartButton", StartButton);
  v.Field("ProgressBar", ProgressBar);
  v.Field("CoinTotal", CoinTotal);
  v.Field("LevelNumberText", LevelNumberText);
  v.Field("WinPanelObj", WinPanelObj);
  v.Field("LosePanelObj", LosePanelObj);
  v.Field("WinPanelParts", WinPanelParts);
  v.Field("WinCoins", WinCoins);
  v.Field("LosePanelParts", LosePanelParts);
  v.Field("LoseCoins", LoseCoins);
  v.Field("UseProgressBar", UseProgressBar);
  v.Field("ProgressBarParts", ProgressBarParts);
  v.Field("HideUpgradesOnStage1", HideUpgradesOnStage1);
  v.Field("UpgradesPanel", UpgradesPanel);
  v.Operation("StartGameButton", [this] { StartGameButton(); });
  v.Operation("UpdateCoins", [this] { UpdateCoins(); });
  v.Operation("ContinueGameTakeCoins", [this] { ContinueGameTakeCoins(); });
  v.Operation("RetryGameTakeCoins", [this] { RetryGameTakeCoins(); });
  v.Operation("RestartScene", [this] { RestartScene(); });
  // Calls by name carry no argument: the panels show at once.
  v.Operation("WinLevel", [] { WinLevel(0.0f); });
  v.Operation("LoseLevel", [] { LoseLevel(0.0f); });
}

}  // namespace game
