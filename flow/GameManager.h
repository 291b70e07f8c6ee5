#pragma once
// The level controller. One instance sits in the game scene and every level is one load of that
// scene. Its static fields are the shared game state through which the other components learn
// about and steer the level; they outlive the scene, while the instance latches below are new
// with every load, so each once-only step (one offer of each kind, one outcome, one reload)
// happens once per level.
//
// Per frame, in order (a rule that fires does not stop the later ones): split-or-cluster offer,
// plus-five offer, win, out of rockets, haptic pulse, coin read-out, rocket read-out, time freeze,
// next stage or retry, rapid-fire label. A level built without any "Enemy" is won in its first
// frame. A reference field left empty ends the callback (or the sequence) that needed it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/TextLabel.h"

namespace game {

class GameManager : public platform::Behaviour {
 public:
  // ---- Shared game state (program-start values; see LevelStartReset for a level's) ----
  static inline bool LevelCompleted = false;
  static inline bool LevelFailed = false;
  static inline int RocketsLeft = 14;
  static inline bool LastMen = false;            ///< every remaining enemy is inside the aim sphere
  static inline bool UpdateCoinTotal = false;    ///< request: refresh the cash read-out
  static inline bool UpdateRocketTotal = false;  ///< request: refresh the rocket read-out; kept across levels
  static inline bool GameStarted = false;
  static inline bool Haptic = false;             ///< request: one haptic pulse
  static inline bool AdFreeze = false;           ///< an interstitial ad is on screen
  static inline bool LoadNextStage = false;      ///< request: go on to the next stage
  static inline bool RetryLevel = false;         ///< request: play the stage again
  static inline float RewardCoins = 125.0f;      ///< cash paid on the result panel
  static inline bool RapidFireMode = false;
  static inline bool SplitRocket = false;
  static inline bool ClusterBombs = false;
  static inline int SpecialRockets = 0;          ///< split or cluster shots still to use
  static inline bool CanShowInter = false;       ///< enough play time for interstitials; kept across levels

  static constexpr int kRocketsPerLevel = 14;
  static constexpr float kWinRewardCoins = 125.0f;
  static constexpr float kLossRewardCoins = 50.0f;
  static constexpr float kFailGraceSeconds = 3.0f;
  static constexpr float kReloadDelaySeconds = 1.2f;

  static void ResetStatics();

  // ---- Scene-editor fields ----
  platform::Ref<platform::TextLabel> LevelText;
  platform::Ref<platform::TextLabel> RocketLeftText;
  platform::Ref<platform::TextLabel> CoinTotalText;
  platform::Ref<platform::TextLabel> CallToActionText;
  std::vector<platform::Ref<platform::GameObject>> RemoveOnGameStart;
  platform::Ref<platform::GameObject> WinBackingFade;
  platform::Ref<platform::GameObject> LoseBackingFade;
  platform::Ref<platform::GameObject> WinPanel;
  platform::Ref<platform::GameObject> LosePanel;
  platform::Ref<platform::TextLabel> ShopTitleText;
  platform::Ref<platform::GameObject> BonusMessage;
  platform::Ref<platform::GameObject> NewWorldUnlockedMessage;
  platform::Ref<platform::GameObject> Confetti;
  platform::Ref<platform::GameObject> OutOfAmmo;
  platform::Ref<platform::GameObject> RapidFireOnText;  ///< carries a TextLabel
  platform::Ref<platform::GameObject> Plus5Button;
  platform::Ref<platform::GameObject> ClusterButton;
  platform::Ref<platform::GameObject> SplitButton;

  // ---- Instance state: once-only latches (0 or 1), new with every scene load ----
  int EndOnce = 0;         ///< the outcome is decided
  int FailCheckOnce = 0;   ///< the grace period before a loss has started
  int MoveOnOnce = 0;      ///< the scene reload has started
  int StartRockets = 0;    ///< rockets at level start (not a latch)
  int SpecialOnce = 0;     ///< the split-or-cluster offer was made
  int RocketPlusOnce = 0;  ///< the plus-five offer was made

  void Start() override;
  void Update() override;

  /// Fills the persisted defaults and shows the stage banners; part of level start.
  void CheckPrefs();
  /// The player's start: hides RemoveOnGameStart and sends the analytics start event.
  void StartGame();
  /// Reloads the level, but only once the player has started it.
  void RestartScene();

  // Timed sequences, started by name from the level rules.
  platform::Sequence GiveTimeToFail();
  platform::Sequence LevelCompletedStuff();
  platform::Sequence LevelFailedStuff();
  platform::Sequence MoveNextStageOrRetry();

  void Visit(platform::Visitor& v) override;

 private:
  // Each level rule returns false when a reference it needed was empty, which ends this frame's
  // pass as a failing callback would.
  bool OfferSplitOrCluster();
  bool OfferPlusFive();
  bool CheckWin();
  bool CheckOutOfRockets();
  void PlayRequestedHaptic();
  bool RefreshCoinReadOut();
  bool RefreshRocketReadOut();
  void ApplyTimeFreeze();
  void CheckNextStageOrRetry();
  bool ShowRapidFireLabel();

  static void LevelStartReset();
  static void AdvanceStage();
  static void ReloadActiveScene();
};

inline const bool kGameManagerStatics = platform::RegisterStatics("GameManager", &GameManager::ResetStatics);

}  // namespace game
