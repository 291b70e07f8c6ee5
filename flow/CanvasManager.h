#pragma once
// The canvas controller of the game scene, beside the level controller's own read-outs. It writes
// the "LEVEL " label (with the space), keeps a coin tally of the current result with its own
// persisted total ("Coins", apart from the "Cash" of the shop), can drive a distance progress bar,
// can hide the upgrade panel on the very first level, fills and shows the result panels
// (WinLevel, LoseLevel), and offers continue and retry actions that bank the tally and reload the
// scene.
//
// Lifetime: `instance` is set at creation and `gameStarted` and `TallyCoin` are reset when it
// starts (ResetGlobals), so each level starts with a tally of 0. Only DisplayLose sets the tally
// (to SetLoseCoins): a win shows and banks 0. The waits count scaled time.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

class CanvasManager : public platform::Behaviour {
 public:
  // ---- Shared state ----
  static inline platform::Ref<CanvasManager> instance;  ///< the canvas controller of the current scene
  static inline bool gameStarted = false;               ///< set by StartGameButton; gates the progress bar
  static inline float TallyCoin = 0.0f;                 ///< coins of the current result
  static void ResetStatics();

  static constexpr float kCoinEffectSeconds = 2.4f;  ///< a coin-collect effect plays before the total changes
  static constexpr float kAfterCoinsSeconds = 0.6f;

  // ---- Scene-editor fields ----
  bool collectsCoins = true;  ///< continue and retry bank the tally through the delayed coin sequence
  float SetLoseCoins = 25.0f;  ///< tally shown and banked on a lost result
  platform::Ref<platform::GameObject> ThePlayer;
  platform::Ref<platform::GameObject> EndPoint;
  std::string PlayerName = "ThePlayer";
  std::string EndPointName = "MeltZoneTrigger";
  float ProgressBarStartDistance = 0.0f;
  float ProgressBarUpdatetDistance = 0.0f;
  platform::Ref<platform::GameObject> StartButton;
  platform::Ref<platform::Image> ProgressBar;
  platform::Ref<platform::TextLabel> CoinTotal;        ///< "Coins" read-out
  platform::Ref<platform::TextLabel> LevelNumberText;  ///< "LEVEL " and the level
  platform::Ref<platform::GameObject> WinPanelObj;
  platform::Ref<platform::GameObject> LosePanelObj;
  std::vector<platform::Ref<platform::GameObject>> WinPanelParts;
  platform::Ref<platform::TextLabel> WinCoins;
  std::vector<platform::Ref<platform::GameObject>> LosePanelParts;
  platform::Ref<platform::TextLabel> LoseCoins;
  bool UseProgressBar = false;
  std::vector<platform::Ref<platform::GameObject>> ProgressBarParts;  ///< hidden at start when the bar is off
  bool HideUpgradesOnStage1 = false;
  platform::Ref<platform::GameObject> UpgradesPanel;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// "Progress" default, fresh tally and start flag, and the level label of `instance`.
  static void ResetGlobals();
  /// CoinTotal := "Coins".
  void UpdateCoins();
  void StartGameButton();
  /// Shows the win panel `TimeDelay` scaled seconds from now, on `instance`.
  static void WinLevel(float TimeDelay);
  static void LoseLevel(float TimeDelay);
  /// Next level: "Progress" + 1, bank the tally, reload.
  void ContinueGameTakeCoins();
  /// The same without touching "Progress".
  void RetryGameTakeCoins();
  /// Reloads the active scene, unconditionally.
  void RestartScene();

  platform::Sequence DisplayWin(float TimeWait);
  platform::Sequence DisplayLose(float TimeWait);
  platform::Sequence DelayContinueToAllowCoinsEffect();

  void Visit(platform::Visitor& v) override;

 private:
  void BankTally();
};

inline const bool kCanvasManagerStatics = platform::RegisterStatics("CanvasManager", &CanvasManager::ResetStatics);

}  // namespace game
