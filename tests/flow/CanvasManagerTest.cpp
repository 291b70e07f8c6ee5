// The canvas controller and the small HUD components around it: the upgrade panel on level 1,
// banking the coin tally on continue and retry, the result panels' tallies and reveals, the stage
// dots and the medal.

#include "flow/CanvasManager.h"

#include <gtest/gtest.h>

#include "flow/LinkBackToCanvas.h"
#include "flow/MedalChange.h"
#include "flow/ProgressColor.h"
#include "platform/ui/Button.h"
#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::SceneManager;
using platform::Store;

constexpr int kCanvasScene = 7;

// A scene of its own (so RestartScene has a build index to reload) with the canvas controller,
// an upgrade panel, the tally and total labels and two result panels of three parts each.
class CanvasManagerTest : public testing::GameFlowTest {
 protected:
  void Load(bool hideUpgrades = false) {
    hideUpgrades_ = hideUpgrades;
    SceneManager::RegisterScene(kCanvasScene, "Canvas", [this] { Build(); });
    SceneManager::LoadSceneImmediate(kCanvasScene);
    Step();
  }
  void Build() {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* manager = canvas->AddComponent<CanvasManager>();
    manager->HideUpgradesOnStage1 = hideUpgrades_;
    manager->UpgradesPanel = GameObject::Create("UpgradesPanel");
    manager->CoinTotal = GameObject::Create("CoinTotal")->AddComponent<platform::TextLabel>();
    manager->LevelNumberText = GameObject::Create("Level")->AddComponent<platform::TextLabel>();
    manager->WinCoins = GameObject::Create("WinCoins")->AddComponent<platform::TextLabel>();
    manager->LoseCoins = GameObject::Create("LoseCoins")->AddComponent<platform::TextLabel>();
    manager->StartButton = GameObject::Create("Start");
    GameObject* bar = GameObject::Create("Bar");
    manager->ProgressBar = bar->AddComponent<platform::Image>();
    manager->ProgressBar->fillAmount = 0.25f;
    manager->ProgressBarParts = {bar};
    for (bool win : {true, false}) {
      GameObject* panel = GameObject::Create(win ? "WinPanel" : "LosePanel");
      panel->SetActive(false);
      (win ? manager->WinPanelObj : manager->LosePanelObj) = panel;
      auto& parts = win ? manager->WinPanelParts : manager->LosePanelParts;
      for (int i = 0; i < 3; ++i) {
        GameObject* part = GameObject::Create("Part" + std::to_string(i), panel->transform());
        part->SetActive(false);
        parts.push_back(part);
      }
      auto* link = panel->AddComponent<LinkBackToCanvas>();
      link->MainCanvas = canvas;
      link->isWin = win;
    }
  }
  CanvasManager& Canvas() { return *CanvasManager::instance; }
  int SceneHandle() const { return SceneManager::GetActiveScene().handle; }

  bool hideUpgrades_ = false;
};

TEST_F(CanvasManagerTest, TheUpgradePanelIsHiddenOnLevelOneOnlyWhenTold) {
  const struct {
    int progress;
    bool hide, shown;
  } cases[] = {{0, true, false}, {1, true, false}, {1, false, true}, {2, true, true}, {9, true, true}};
  for (const auto& c : cases) {
    Store::SetInt("Progress", c.progress);
    Load(c.hide);
    EXPECT_EQ(Canvas().UpgradesPanel->activeSelf(), c.shown) << c.progress << " " << c.hide;
  }
}

TEST_F(CanvasManagerTest, StartWritesTheSpacedLevelLabelAndTheCoinTotalAndHidesTheBar) {
  Store::SetInt("Progress", 3);
  Store::SetFloat("Coins", 41.6f);
  Load();
  EXPECT_EQ(Canvas().LevelNumberText->text, "LEVEL 3");
  EXPECT_EQ(Canvas().CoinTotal->text, "42");
  EXPECT_FALSE(Canvas().ProgressBar->gameObject()->activeSelf()) << "the bar is off";
  Canvas().StartGameButton();
  Step(3);
  EXPECT_TRUE(CanvasManager::gameStarted);
  EXPECT_FALSE(Canvas().StartButton->activeSelf());
  EXPECT_FLOAT_EQ(Canvas().ProgressBar->fillAmount, 0.25f) << "and never updates";
}

// A win shows a tally of 0 and a loss SetLoseCoins; each panel shows after its delay.
TEST_F(CanvasManagerTest, ResultPanelsShowTheirTallyAtOnceAndThePanelAfterTheDelay) {
  Load();
  CanvasManager::WinLevel(1.0f);
  EXPECT_EQ(Canvas().WinCoins->text, "0");
  StepGameSeconds(0.9);
  EXPECT_FALSE(Canvas().WinPanelObj->activeSelf());
  StepGameSeconds(0.2);
  EXPECT_TRUE(Canvas().WinPanelObj->activeSelf());

  CanvasManager::LoseLevel(0.5f);
  EXPECT_FLOAT_EQ(CanvasManager::TallyCoin, 25.0f);
  EXPECT_EQ(Canvas().LoseCoins->text, "25");
  StepGameSeconds(0.6);
  EXPECT_TRUE(Canvas().LosePanelObj->activeSelf());
}

// Continue adds a level and banks the tally at once; the total read-out follows 2.4 s later
// (the coin effect) and the scene reloads 0.6 s after that. Retry does the same without the level.
TEST_F(CanvasManagerTest, ContinueAndRetryBankTheTallyAndReloadAfterTheirDelays) {
  for (bool retry : {false, true}) {
    Store::SetInt("Progress", 4);
    Store::SetFloat("Coins", 10.0f);
    Load();
    CanvasManager::LoseLevel(0.0f);  // tally 25
    const int scene = SceneHandle();
    retry ? Canvas().RetryGameTakeCoins() : Canvas().ContinueGameTakeCoins();
    EXPECT_EQ(Store::GetInt("Progress"), retry ? 4 : 5) << retry;
    EXPECT_FLOAT_EQ(Store::GetFloat("Coins"), 35.0f) << retry;
    StepGameSeconds(2.3);
    EXPECT_EQ(Canvas().CoinTotal->text, "10") << retry;
    StepGameSeconds(0.15);
    EXPECT_EQ(Canvas().CoinTotal->text, "35") << retry;
    StepGameSeconds(0.5);
    EXPECT_EQ(SceneHandle(), scene) << retry;
    StepGameSeconds(0.1);
    EXPECT_NE(SceneHandle(), scene) << "reloaded 3 s after the press; " << retry;
    EXPECT_EQ(Store::GetInt("Progress"), retry ? 4 : 5) << "after the reload too; " << retry;
  }
}

TEST_F(CanvasManagerTest, WithoutTheCoinEffectTheTallyIsBankedAndTheSceneReloadsAtOnce) {
  Store::SetFloat("Coins", 10.0f);
  Load();
  Canvas().collectsCoins = false;
  CanvasManager::LoseLevel(0.0f);
  const int scene = SceneHandle();
  Canvas().RetryGameTakeCoins();
  EXPECT_FLOAT_EQ(Store::GetFloat("Coins"), 35.0f);
  EXPECT_TRUE(SceneManager::IsLoadPending());
  Step();
  EXPECT_NE(SceneHandle(), scene);
}

TEST_F(CanvasManagerTest, PanelPartsAppearOneByOneAFifthOfASecondApart) {
  Load();
  GameObject* lose = Canvas().LosePanelObj;
  lose->SetActive(true);
  lose->GetComponent<LinkBackToCanvas>()->ActivatePanelParts();
  const auto shown = [&] {
    int count = 0;
    for (const auto& part : Canvas().LosePanelParts) count += part->activeSelf() ? 1 : 0;
    return count;
  };
  EXPECT_EQ(lose->GetComponent<LinkBackToCanvas>()->HowManyParts, 3);
  EXPECT_EQ(shown(), 1);
  StepGameSeconds(0.15);
  EXPECT_EQ(shown(), 1);
  StepGameSeconds(0.07);
  EXPECT_EQ(shown(), 2);
  StepGameSeconds(0.2);
  EXPECT_EQ(shown(), 3);
  for (const auto& part : Canvas().WinPanelParts) EXPECT_FALSE(part->activeSelf()) << "the win panel's stay hidden";
}

// The shipped HUD: dots before the current stage passed, the current one on, later ones off;
// the bonus medal on stage 4, the world medal on stage 7.
class StageRowTest : public testing::GameFlowTest {};

TEST_F(StageRowTest, DotsAndMedalFollowTheStoredSubStage) {
  for (int subStage : {1, 4, 7}) {
    SetStage(2, subStage, 10);
    LoadLevel();
    Step();
    GameObject* row = GameObject::Find("StageRow");
    ASSERT_NE(row, nullptr);
    for (int dot = 1; dot <= 7; ++dot) {
      GameObject* object = row->transform()->Find("Stage" + std::to_string(dot))->gameObject();
      const auto* colour = object->GetComponent<ProgressColor>();
      const platform::Vector4 expected = dot == subStage ? colour->OnCol : dot < subStage ? colour->PassedCol : colour->OffCol;
      EXPECT_EQ(object->GetComponent<platform::Image>()->color, expected) << subStage << " dot " << dot;
    }
    const auto* medal = row->transform()->Find("Medal")->gameObject()->GetComponent<MedalChange>();
    const std::string expected = subStage == 4 ? medal->BonusMedal : subStage == 7 ? medal->WorldMedal : "StageMedal";
    EXPECT_EQ(medal->MedalUI->sprite, expected) << subStage;
  }
}

// The shipped win panel: the medal shows the stage just won, the parts follow, and CONTINUE
// leaves for the next stage with the level counted once.
TEST_F(StageRowTest, TheWinPanelRevealsItsPartsAndContinueCountsTheLevelOnce) {
  SetStage(1, 4, 3);
  LoadLevel(0);  // no enemy: won in the first frame
  Step();
  StepGameSeconds(3.6);
  GameObject* win = Manager().WinPanel.Get();
  ASSERT_TRUE(win->activeInHierarchy());
  EXPECT_EQ(Store::GetInt("SubStage"), 5) << "the counters advanced as the panel opened";
  EXPECT_EQ(win->transform()->Find("Medal")->gameObject()->GetComponent<platform::Image>()->sprite, "BonusMedal");
  CanvasManager& canvas = *CanvasManager::instance;
  EXPECT_EQ(canvas.LevelNumberText->text, "LEVEL 3");
  StepGameSeconds(0.4);
  EXPECT_TRUE(canvas.WinPanelParts[0]->activeSelf());
  EXPECT_FALSE(canvas.WinPanelParts[2]->activeSelf());
  StepGameSeconds(0.5);
  GameObject* next = canvas.WinPanelParts[2].Get();
  ASSERT_TRUE(next->activeSelf());
  auto* button = next->GetComponent<platform::Button>();
  EXPECT_TRUE(button->Click());
  EXPECT_FALSE(button->Click()) << "a second tap cannot bank the tally twice";
  StepGameSeconds(3.1);
  EXPECT_EQ(Store::GetInt("Progress"), 4);
  EXPECT_EQ(Manager().LevelText->text, "LEVEL4");
}

}  // namespace
}  // namespace game
