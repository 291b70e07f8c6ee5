/*
 * Drives one level from its first frame to the reload that ends it. Start resets the shared
 * statics and fills the labels; Update then runs a chain of rules that read those statics and
 * answer the requests left there as flags. A decided win or loss starts a timed sequence that
 * leads to its panel, and a later LoadNextStage or RetryLevel request starts the delayed reload.
 * Stage progress survives that reload in the store, while the latches start afresh with the new
 * instance.
 */
#include "flow/GameManager.h"

#include "ads/AdsManagerFlags.h"
#include "flow/GameSettings.h"
#include "flow/LevelEvents.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "flow/TranslationList.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Haptics.h"
#include "platform/store/Store.h"

namespace game {

using platform::GameObject;
using platform::Ref;
using platform::Store;
namespace keys = ProgressKeys;

namespace {

const char* const kEnemyTag = "Enemy";

// False when the reference is empty: the caller ends its callback, as a missing scene reference
// would end it.
bool SetActive(const Ref<GameObject>& object, bool active) {
  GameObject* target = object.Get();
  if (!target) return false;
  target->SetActive(active);
  return true;
}

bool SetText(const Ref<platform::TextLabel>& label, std::string text) {
  platform::TextLabel* target = label.Get();
  if (!target) return false;
  target->text = std::move(text);
  return true;
}

std::string CashText() { return FormatWhole(Store::GetFloat(keys::kCash)); }

void SendProgression(platform::ProgressionStatus status) {
  platform::Analytics::ProgressionEvent(status, keys::ProgressionString());
}

}  // namespace

// LevelStartReset builds on this list, so a static added here is also cleared for each level
// unless it is saved and put back there.
void GameManager::ResetStatics() {
  LevelCompleted = false;
  LevelFailed = false;
  RocketsLeft = kRocketsPerLevel;
  LastMen = false;
  UpdateCoinTotal = false;
  UpdateRocketTotal = false;
  GameStarted = false;
  Haptic = false;
  AdFreeze = false;
  LoadNextStage = false;
  RetryLevel = false;
  RewardCoins = kWinRewardCoins;
  RapidFireMode = false;
  SplitRocket = false;
  ClusterBombs = false;
  SpecialRockets = 0;
  CanShowInter = false;
}

// Every field but UpdateRocketTotal and CanShowInter: a rocket refresh asked for at the end of
// the last level still shows, and the interstitial timer runs for the whole app run.
void GameManager::LevelStartReset() {
  const bool rocketRefresh = UpdateRocketTotal;
  const bool interstitialsAllowed = CanShowInter;
  ResetStatics();
  UpdateRocketTotal = rocketRefresh;
  CanShowInter = interstitialsAllowed;
}

void GameManager::Start() {
  LevelStartReset();
  CheckPrefs();
  // Needs both calls above: the reset brings the rocket count back to 14 for the labels, and
  // CheckPrefs gives the level number its default.
  const std::string label = TranslationList::Level + std::to_string(Store::GetInt(keys::kProgress));
  if (!SetText(LevelText, label)) return;
  if (!SetText(RocketLeftText, std::to_string(RocketsLeft))) return;
  if (!SetText(CoinTotalText, CashText())) return;
  if (!SetText(CallToActionText, TranslationList::HoldToStart)) return;
  if (!SetText(ShopTitleText, TranslationList::RocketSelect)) return;
  GameObject* rapidFire = RapidFireOnText.Get();
  platform::TextLabel* rapidFireLabel = rapidFire ? rapidFire->GetComponent<platform::TextLabel>() : nullptr;
  if (!rapidFireLabel) return;
  rapidFireLabel->text = TranslationList::RapidFireMode;
  // The split-or-cluster rule measures against this count. An empty label above ends Start earlier
  // and leaves it at 0.
  StartRockets = RocketsLeft;
  platform::Time::timeScale = 1.0f;
  LevelEvents::Report(LevelEventKind::LevelStart, label);
}

void GameManager::CheckPrefs() {
  keys::FillDefault(keys::kProgress, 1);
  keys::FillDefault(keys::kSpeed, 80.0f);
  keys::FillDefault(keys::kPower, 400.0f);
  keys::FillDefault(keys::kEarnings, 1.0f);
  keys::FillDefault(keys::kSubStage, 1);
  keys::FillDefault(keys::kWorld, 1);
  const int subStage = Store::GetInt(keys::kSubStage);
  if (subStage == keys::kBonusSubStage && !SetActive(BonusMessage, true)) return;
  if (subStage == keys::kLastSubStage) SetActive(NewWorldUnlockedMessage, true);
}

void GameManager::StartGame() {
  GameStarted = true;
  Haptic = true;
  for (const Ref<GameObject>& object : RemoveOnGameStart) {
    // An empty entry ends the call before the start events are sent, though the level already
    // counts as started.
    if (!SetActive(object, false)) return;
  }
  SendProgression(platform::ProgressionStatus::Start);
  LevelEvents::Report(LevelEventKind::Start, keys::ProgressionString());
}

void GameManager::RestartScene() {
  // Reloads at once, without the delay or the MoveOnOnce latch of a next-stage request.
  if (GameStarted) ReloadActiveScene();
}

void GameManager::Update() {
  // A false result ends this pass only. The rules that can stop it set their latch or clear their
  // request before they touch a reference, so an empty one does not fail again in every frame.
  if (!OfferSplitOrCluster()) return;
  if (!OfferPlusFive()) return;
  if (!CheckWin()) return;
  if (!CheckOutOfRockets()) return;
  PlayRequestedHaptic();
  if (!RefreshCoinReadOut()) return;
  if (!RefreshRocketReadOut()) return;
  ApplyTimeFreeze();
  CheckNextStageOrRetry();
  ShowRapidFireLabel();
}

// After the third launch of a level: split with 51 chances in 100, cluster otherwise.
bool GameManager::OfferSplitOrCluster() {
  // With 14 rockets at the start, the offer waits while 12 or more are left and comes at 11.
  if (SpecialOnce != 0 || RocketsLeft >= StartRockets - 2) return true;
  SpecialOnce = 1;
  const int draw = platform::Random::Range(0, 100);
  return SetActive(draw <= 50 ? SplitButton : ClusterButton, true);
}

bool GameManager::OfferPlusFive() {
  if (RocketsLeft > 3 || RocketPlusOnce != 0) return true;
  RocketPlusOnce = 1;
  // The earlier offer is withdrawn first so that the two do not show together. This rule runs
  // after OfferSplitOrCluster, so an offer made in the same frame is hidden too.
  return SetActive(SplitButton, false) && SetActive(ClusterButton, false) && SetActive(Plus5Button, true);
}

bool GameManager::CheckWin() {
  // A decided loss also sets EndOnce, so enemies that vanish after it no longer count as a win.
  if (GameObject::CountGameObjectsWithTag(kEnemyTag) != 0 || EndOnce != 0) return true;
  EndOnce = 1;
  if (!SetActive(SplitButton, false) || !SetActive(ClusterButton, false) || !SetActive(Plus5Button, false)) {
    return false;
  }
  LevelCompleted = true;
  RewardCoins = kWinRewardCoins;
  LevelEvents::Report(LevelEventKind::Win, keys::ProgressionString());
  StartSequence("LevelCompletedStuff", LevelCompletedStuff());
  return true;
}

bool GameManager::CheckOutOfRockets() {
  // Leaves EndOnce alone, which lets CheckWin still claim the level during the grace period. If
  // the last rocket clears the last enemy, both rules can fire in one frame; GiveTimeToFail then
  // finds LevelCompleted set and stops.
  if (RocketsLeft != 0 || FailCheckOnce != 0) return true;
  FailCheckOnce = 1;
  if (!SetActive(SplitButton, false) || !SetActive(ClusterButton, false) || !SetActive(Plus5Button, false)) {
    return false;
  }
  StartSequence("GiveTimeToFail", GiveTimeToFail());
  return true;
}

void GameManager::PlayRequestedHaptic() {
  if (!Haptic) return;
  // Cleared before the setting is read, so a request made while vibration is off is dropped
  // instead of playing once it is switched on.
  Haptic = false;
  if (Store::GetInt(keys::kHaptic) == 0) platform::Haptics::PlayPreset(platform::HapticPreset::MediumImpact);
}

bool GameManager::RefreshCoinReadOut() {
  if (!UpdateCoinTotal) return true;
  UpdateCoinTotal = false;
  return SetText(CoinTotalText, CashText());
}

bool GameManager::RefreshRocketReadOut() {
  if (!UpdateRocketTotal) return true;
  UpdateRocketTotal = false;
  return SetText(RocketLeftText, std::to_string(RocketsLeft));
}

// The settings panel holds the time scale at 0 while it is open; only then is it not ours.
void GameManager::ApplyTimeFreeze() {
  // Applied in each pass that gets this far, so a time scale set elsewhere lasts only until then
  // unless the settings are open.
  if (GameSettings::SettngsOpen) return;
  platform::Time::timeScale = AdFreeze ? 0.0f : 1.0f;
}

void GameManager::CheckNextStageOrRetry() {
  // Both requests lead to the same reload: a win has already moved the stored counters and a loss
  // leaves them, so the new scene finds its stage in the store.
  if (MoveOnOnce != 0 || !(LoadNextStage || RetryLevel)) return;
  MoveOnOnce = 1;
  StartSequence("MoveNextStageOrRetry", MoveNextStageOrRetry());
}

bool GameManager::ShowRapidFireLabel() { return !RapidFireMode || SetActive(RapidFireOnText, true); }

// ---- Timed sequences ----

// The last rocket may still be in flight: a win inside the grace period takes precedence.
platform::Sequence GameManager::GiveTimeToFail() {
  co_await Wait(kFailGraceSeconds);
  if (LevelCompleted) co_return;
  // Set after the win check and before the failure sequence: from here CheckWin can no longer turn
  // the loss into a win.
  EndOnce = 1;
  LevelFailed = true;
  RewardCoins = kLossRewardCoins;
  LevelEvents::Report(LevelEventKind::Loss, keys::ProgressionString());
  StartSequence("LevelFailedStuff", LevelFailedStuff());
}

// The panel comes 2.5 + 0.1 + 0.9 = 3.5 seconds after the win. An empty reference on the way ends
// the sequence, and the stage counters then stay where they were.
platform::Sequence GameManager::LevelCompletedStuff() {
  if (!SetActive(Confetti, true)) co_return;
  co_await Wait(2.5f);
  if (CanShowInter) AdsManagerFlags::ShowFSAd = true;
  co_await Wait(0.1f);
  if (!SetActive(WinBackingFade, true)) co_return;
  co_await Wait(0.9f);
  // The complete event carries the stage just won, so it is sent before the counters advance.
  SendProgression(platform::ProgressionStatus::Complete);
  if (!SetActive(WinPanel, true)) co_return;
  AdvanceStage();
}

// Takes the same 3.5 seconds as a win, on top of the 3 seconds of grace: about 6.5 from running
// out of rockets to the panel. No stage counter changes here.
platform::Sequence GameManager::LevelFailedStuff() {
  if (!SetActive(OutOfAmmo, true)) co_return;
  co_await Wait(2.5f);
  if (CanShowInter) AdsManagerFlags::ShowFSAd = true;
  co_await Wait(0.1f);
  if (!SetActive(LoseBackingFade, true)) co_return;
  co_await Wait(0.9f);
  SendProgression(platform::ProgressionStatus::Fail);
  SetActive(LosePanel, true);
}

platform::Sequence GameManager::MoveNextStageOrRetry() {
  co_await Wait(kReloadDelaySeconds);
  ReloadActiveScene();
}

// Seven sub-stages per world and six worlds, then world 1 again; "Progress" never wraps (it
// stays at the 32-bit maximum). The counters advance as the win panel shows, so closing the app
// there resumes at the next stage.
void GameManager::AdvanceStage() {
  Store::SetInt(keys::kProgress, keys::CountUp(Store::GetInt(keys::kProgress)));
  // Read before it is overwritten, because the world test below needs the old value. Sub-stage 7
  // of world 2 becomes sub-stage 1 of world 3; sub-stage 3 becomes 4 in the same world.
  const int subStage = Store::GetInt(keys::kSubStage);
  Store::SetInt(keys::kSubStage, keys::NextInCycle(subStage, keys::kSubStagesPerWorld));
  if (subStage >= keys::kSubStagesPerWorld) {
    Store::SetInt(keys::kWorld, keys::NextInCycle(Store::GetInt(keys::kWorld), keys::kWorldCount));
  }
}

void GameManager::ReloadActiveScene() {
  const int buildIndex = platform::SceneManager::GetActiveScene().buildIndex;
  LevelEvents::Report(LevelEventKind::SceneReload, std::to_string(buildIndex));
  platform::SceneManager::LoadScene(buildIndex);
}

// The once-only latches are handed over along with the scene fields; the static game state is not.
void GameManager::Visit(platform::Visitor& v) {
  v.Field("LevelText", LevelText);
  v.Field("RocketLeftText", RocketLeftText);
  v.Field("CoinTotalText", CoinTotalText);
  v.Field("CallToActionText", CallToActionText);
  v.Field("RemoveOnGameStart", RemoveOnGameStart);
  v.Field("WinBackingFade", WinBackingFade);
  v.Field("LoseBackingFade", LoseBackingFade);
  v.Field("WinPanel", WinPanel);
  v.Field("LosePanel", LosePanel);
  v.Field("ShopTitleText", ShopTitleText);
  v.Field("BonusMessage", BonusMessage);
  v.Field("NewWorldUnlockedMessage", NewWorldUnlockedMessage);
  v.Field("Confetti", Confetti);
  v.Field("OutOfAmmo", OutOfAmmo);
  v.Field("RapidFireOnText", RapidFireOnText);
  v.Field("Plus5Button", Plus5Button);
  v.Field("ClusterButton", ClusterButton);
  v.Field("SplitButton", SplitButton);
  v.Field("EndOnce", EndOnce);
  v.Field("FailCheckOnce", FailCheckOnce);
  v.Field("MoveOnOnce", MoveOnOnce);
  v.Field("StartRockets", StartRockets);
  v.Field("SpecialOnce", SpecialOnce);
  v.Field("RocketPlusOnce", RocketPlusOnce);
  v.Operation("CheckPrefs", [this] { CheckPrefs(); });
  v.Operation("StartGame", [this] { StartGame(); });
  v.Operation("RestartScene", [this] { RestartScene(); });
}

}  // namespace game
