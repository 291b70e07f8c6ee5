// The rocket skin shop and the launcher skin display: states, purchases, video unlocks, equipping,
// and stored skin numbers that the table does not know.

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "content/SkinModels.h"
#include "economy/AShopButton.h"
#include "economy/RocketSkins.h"
#include "economy/UnlockedStuff.h"
#include "flow/GameManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/store/Store.h"
#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Store;

// Skin numbers start at 1, so arrays indexed by them need kSkins + 1 elements.
constexpr int kSkins = 4;

// Four skins: 1 the starting one, 2 for 300 cash, 3 free by video, 4 for 800; the launcher
// display with one model per skin. The shop is built closed and opened by Open().
class SkinShopTest : public platform::testing::SceneTest {
 protected:
  // Both the shop and the launcher are inactive while their components are filled in, so nothing
  // runs on half-set fields. The launcher is switched on at the end, but the shop waits for Open()
  // so that a test can first prepare the store or change a button.
  void SetUp() override {
    SceneTest::SetUp();
    shop_ = Make("Shop");
    shop_->SetActive(false);
    for (int n = 1; n <= kSkins; ++n) {
      GameObject* cell = Make("Skin" + std::to_string(n), shop_);
      auto* button = cell->AddComponent<AShopButton>();
      button->MyButtonNumber = n;
      // Indexed by skin number, with element 0 unused. Skin 3 has price 0 here and is marked free
      // by video on the next line.
      button->CashPrices = {0, 0, 300, 0, 800};
      button->isFree = n == 3;
      button->CostText = Make("Cost", cell)->AddComponent<platform::TextLabel>();
      button->BuyButton = Make("Buy", cell)->AddComponent<platform::Image>();
      buttons_[n] = button;
    }
    GameObject* launcher = Make("Launcher");
    launcher->SetActive(false);
    display_ = launcher->AddComponent<UnlockedStuff>();
    // A filler at index 0 keeps each model's index equal to its skin number.
    display_->TheRockets.push_back(Make("NoSkin", launcher));
    for (int n = 1; n <= kSkins; ++n) display_->TheRockets.push_back(Make("Model" + std::to_string(n), launcher));
    launcher->SetActive(true);
  }
  // The extra frame lets the buttons read the store and set their labels and colours, so whatever
  // a test stores beforehand is seen on opening.
  void Open() {
    shop_->SetActive(true);
    Step();
  }
  AShopButton& Button(int n) { return *buttons_[n]; }
  std::string Text(int n) { return buttons_[n]->CostText->text; }
  platform::Vector4 Colour(int n) { return buttons_[n]->BuyButton->color; }
  bool ModelShown(int n) { return display_->TheRockets[static_cast<size_t>(n)]->activeSelf(); }

  GameObject* shop_ = nullptr;
  // Element 0 stays null, so Button, Text and Colour accept only 1 to kSkins.
  AShopButton* buttons_[kSkins + 1] = {};
  UnlockedStuff* display_ = nullptr;
};

TEST_F(SkinShopTest, AFreshInstallUsesSkinOneAndShowsEveryOtherPrice) {
  // 100 cash is below both prices, so skin 2 must show its price in the colour for not affordable.
  Store::SetFloat("Cash", 100.0f);
  Open();
  // Neither key was stored by the test: the first run itself has to record skin 1 as owned and
  // equipped.
  EXPECT_EQ(Store::GetInt("SkinNumber1Owned"), 1);
  EXPECT_EQ(Store::GetInt("SkinCurrent"), 1);
  EXPECT_EQ(Text(1), "USING");
  EXPECT_EQ(Colour(1), Button(1).SelectedCol);
  EXPECT_EQ(Text(2), "300");
  EXPECT_EQ(Colour(2), Button(2).CanNotBuyCol);
  EXPECT_EQ(Text(3), "FREE");
  EXPECT_EQ(Colour(3), Button(3).FreeCol);
  EXPECT_EQ(Text(4), "800");
  EXPECT_TRUE(ModelShown(1));
  for (int n = 2; n <= kSkins; ++n) EXPECT_FALSE(ModelShown(n)) << n;
  EXPECT_TRUE(display_->TheRockets[0]->activeSelf()) << "element 0 is never touched";
}

TEST_F(SkinShopTest, CashEqualToThePriceBuysEquipsAndAsksForTheCoinReadOut) {
  Store::SetFloat("Cash", 300.0f);
  Open();
  EXPECT_EQ(Colour(2), Button(2).CanBuyCol);
  // 300 cash against a price of 800: the press must change neither ownership nor the haptic flag,
  // which also keeps the later haptic check meaningful.
  Button(4).BuyThisOne();  // too dear: nothing
  EXPECT_EQ(Store::GetInt("SkinNumber4Owned"), 0);
  EXPECT_FALSE(GameManager::Haptic);

  Button(2).BuyThisOne();
  // The whole price of 300 is taken, which leaves exactly 0 and shows that an equal amount is
  // enough.
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 0.0f);
  EXPECT_EQ(Store::GetInt("SkinNumber2Owned"), 1);
  EXPECT_EQ(Store::GetInt("SkinCurrent"), 2);
  EXPECT_TRUE(GameManager::UpdateCoinTotal);
  EXPECT_TRUE(GameManager::Haptic);
  // The purchase is in the store already; the labels and the launcher model are read after one
  // more frame.
  Step();
  EXPECT_EQ(Text(2), "USING");
  EXPECT_EQ(Text(1), "EQUIP");
  EXPECT_EQ(Colour(1), Button(1).UnlockedCol);
  EXPECT_TRUE(ModelShown(2));
  EXPECT_FALSE(ModelShown(1));
}

// Before the level starts the launcher follows every equip; after the start it stays.
TEST_F(SkinShopTest, EquippingSwitchesTheButtonsAndTheLauncherOnlyBeforeTheStart) {
  // With ownership stored in advance, the press below only equips, so no cash is needed.
  Store::SetInt("SkinNumber2Owned", 1);
  Open();
  Button(2).BuyThisOne();
  Step();
  EXPECT_EQ(Text(2), "USING");
  EXPECT_EQ(Text(1), "EQUIP");
  EXPECT_TRUE(ModelShown(2));

  // From here on equipping still changes the store and the buttons, but the model that was showing
  // at the start of the level must stay.
  GameManager::GameStarted = true;
  Button(1).BuyThisOne();
  Step();
  EXPECT_EQ(Text(1), "USING");
  EXPECT_TRUE(ModelShown(2)) << "the launcher keeps its model once the level has started";
  EXPECT_FALSE(ModelShown(1));
}

TEST_F(SkinShopTest, AFreeSkinAsksForTheVideoAndTheGrantUnlocksAndEquipsIt) {
  Open();
  // Pressing a free skin only files a request: it names the reward, asks for the ad and marks this
  // button as the one waiting. Ownership must not change until the grant arrives.
  Button(3).BuyThisOne();
  EXPECT_EQ(AdsManager::WhichReward, "RocketReward");
  EXPECT_TRUE(AdsManager::ShowRewardAd);
  EXPECT_TRUE(Button(3).RewardedFromHere);
  EXPECT_EQ(Store::GetInt("SkinNumber3Owned"), 0);

  // Stands in for the ad controller's grant. The waiting button takes it on the next frame and
  // clears the shared flag, so the grant cannot be used twice.
  AShopButton::RewardGiven = true;
  Step();
  EXPECT_FALSE(AShopButton::RewardGiven);
  EXPECT_EQ(Store::GetInt("SkinNumber3Owned"), 1);
  EXPECT_EQ(Store::GetInt("SkinCurrent"), 3);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 0.0f);
  Step();
  EXPECT_EQ(Text(3), "USING");
}

TEST_F(SkinShopTest, AGrantWhileTheShopIsClosedIsDroppedWhenItOpens) {
  // The button is marked as waiting while the shop is still inactive. Opening must clear the
  // static flag without unlocking anything, or an old grant would give away the skin.
  Button(3).RewardedFromHere = true;
  AShopButton::RewardGiven = true;
  Open();
  EXPECT_FALSE(AShopButton::RewardGiven);
  EXPECT_EQ(Store::GetInt("SkinNumber3Owned"), 0);
}

// A hand-edited or older store: a skin number the table does not know shows skin 1 on the
// launcher and in every lookup, and the stored value is left as it was.
TEST_F(SkinShopTest, AStoredSkinNumberWithoutAModelShowsSkinOne) {
  // One number far too high, one negative, and 5, the first past the last model. The shop stays
  // closed, so only the launcher display reacts to them.
  for (int stored : {42, -3, kSkins + 1}) {
    Store::SetInt("SkinCurrent", stored);
    Step();
    EXPECT_TRUE(ModelShown(1)) << stored;
    for (int n = 2; n <= kSkins; ++n) EXPECT_FALSE(ModelShown(n)) << stored;
    // The fallback affects only what is shown; writing 1 back would lose the player's stored
    // choice.
    EXPECT_EQ(Store::GetInt("SkinCurrent"), stored);
  }
  Store::SetInt("SkinCurrent", 42);
  EXPECT_EQ(EquippedSkinNumber(), 1);
  EXPECT_EQ(EquippedRocketSkin().name, RocketSkin(1).name);
  EXPECT_EQ(RocketSkin(0).name, RocketSkin(1).name);
  // The lookup's upper edge: kRocketSkinCount is still a valid number and gives the last row,
  // while one more falls back to skin 1. The same goes for 0 at the lower edge.
  EXPECT_EQ(RocketSkin(kRocketSkinCount + 1).name, RocketSkin(1).name);
  EXPECT_EQ(RocketSkin(kRocketSkinCount).name, RocketSkins().back().name);
}

TEST_F(SkinShopTest, AButtonWhoseNumberHasNoPriceStaysAsItIs) {
  // Two prices cover only the numbers 0 and 1, so number 4 lies past the end. The button must then
  // leave its scene text and its CashCost alone instead of reading outside the list.
  Button(4).CashPrices = {0, 0};
  Button(4).CostText->text = "scene";
  Open();
  EXPECT_EQ(Text(4), "scene");
  EXPECT_EQ(Button(4).CashCost, 500);
}

TEST_F(SkinShopTest, ACopyKeepsThePricesAndTheReferencesInsideIt) {
  Open();
  AShopButton* copy = platform::Instantiate(Button(2));
  EXPECT_EQ(copy->MyButtonNumber, 2);
  EXPECT_EQ(copy->CashPrices, Button(2).CashPrices);
  EXPECT_EQ(copy->PartNumberString, "SkinNumber");
  // The label reference must point to the copy's own child. If it still pointed to the original,
  // the copy would write its price onto the other button.
  EXPECT_NE(copy->CostText.Get(), Button(2).CostText.Get());
  EXPECT_EQ(copy->CostText->gameObject()->transform()->parent(), copy->transform());
}

// The shipped shop in the game scene: a bought skin is still equipped after the scene reloads.
class ShippedShopTest : public testing::GameFlowTest {};

TEST_F(ShippedShopTest, TheEquippedSkinSurvivesARestart) {
  // Set before the level loads, and enough to pay for skin 6 at its table price.
  Store::SetFloat("Cash", 2000.0f);
  LoadLevel();
  Step();
  GameObject* canvas = GameObject::Find("Canvas");
  canvas->transform()->Find("HUD/ShopButton")->gameObject()->GetComponent<platform::Button>()->Click();
  Step();
  auto* navy = canvas->transform()->Find("SkinShop/Dim/Card/Grid/Skin6")->gameObject()->GetComponent<AShopButton>();
  ASSERT_NE(navy, nullptr);
  navy->BuyThisOne();
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 2000.0f - static_cast<float>(RocketSkin(6).price));

  // Loading the scene again replaces its objects, so only the store can carry the skin across. The
  // canvas and the button are looked up again below for the same reason.
  platform::SceneManager::LoadScene(content::kGameSceneIndex);
  Step(2);
  EXPECT_EQ(Store::GetInt("SkinCurrent"), 6);
  GameObject* launchers = GameObject::Find("LauncherSkins");
  ASSERT_NE(launchers, nullptr);
  auto* display = launchers->GetComponent<UnlockedStuff>();
  // One element more than there are skins, because index 0 belongs to no skin.
  ASSERT_EQ(display->TheRockets.size(), static_cast<size_t>(kRocketSkinCount + 1));
  for (int n = 1; n <= kRocketSkinCount; ++n) EXPECT_EQ(display->TheRockets[static_cast<size_t>(n)]->activeSelf(), n == 6) << n;
  canvas = GameObject::Find("Canvas");
  canvas->transform()->Find("HUD/ShopButton")->gameObject()->GetComponent<platform::Button>()->Click();
  Step();
  auto* again = canvas->transform()->Find("SkinShop/Dim/Card/Grid/Skin6")->gameObject()->GetComponent<AShopButton>();
  EXPECT_EQ(again->CostText->text, "USING");
}

// A tap beside the open shop's card lands on the shop, not on the full-screen start control.
TEST_F(ShippedShopTest, ATapBesideTheOpenShopDoesNotStartTheLevel) {
  // The tap has to pass through the UI system, as the test is about which control receives it;
  // calling Click() directly would skip that choice.
  platform::Engine::AddService<platform::UiSystem>();
  platform::Screen::width = 540;
  platform::Screen::height = 960;
  // Presses on one frame and releases at the same point on the next, then clears the input so that
  // no pointer state reaches the following pass.
  const auto tap = [this](platform::Vector2 at) {
    platform::InputFrame press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerPosition = at;
    platform::Input::Set(press);
    Step();
    platform::InputFrame release;
    release.pointerReleased = true;
    release.pointerPosition = at;
    platform::Input::Set(release);
    Step();
    platform::Input::Set({});
  };
  // On the 540 by 960 screen this is the horizontal middle, at y = 835.
  const platform::Vector2 besideTheCard(270.0f, 960.0f - 125.0f);  // the level label, above the card
  // The second pass taps the same point with the shop closed and must start the level. Without it,
  // the first pass would also succeed if the tap hit nothing at all.
  for (bool shopOpen : {true, false}) {
    LoadLevel();
    Step();
    if (shopOpen)
      GameObject::Find("Canvas")->transform()->Find("HUD/ShopButton")->gameObject()->GetComponent<platform::Button>()->Click();
    Step();
    tap(besideTheCard);
    EXPECT_EQ(GameManager::GameStarted, !shopOpen) << shopOpen;
  }
  // Input is static, so it is reset here to keep the taps out of later tests.
  platform::Input::ResetStatics();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The rockets' look: a rocket template carrying every skin shows the equipped one in each copy,
// whenever the copy is made.
class RocketSkinModelsTest : public platform::testing::SceneTest {};

TEST_F(RocketSkinModelsTest, EveryCopyOfARocketTemplateShowsTheSkinEquippedWhenItStarts) {
  GameObject* rocket = GameObject::CreateTemplate("Rocket");
  UnlockedStuff* display = content::BuildRocketSkins(rocket->transform());
  ASSERT_EQ(display->TheRockets.size(), static_cast<size_t>(kRocketSkinCount + 1));
  // A display that is already running keeps its model after the start, so this shows that a new
  // copy still picks the equipped skin when it starts.
  GameManager::GameStarted = true;  // rockets fly after the start
  for (int skin : {7, 2}) {
    Store::SetInt("SkinCurrent", skin);
    GameObject* copy = platform::Instantiate(*rocket);
    Step();
    auto* shown = copy->GetComponentInChildren<UnlockedStuff>();
    for (int n = 1; n <= kRocketSkinCount; ++n)
      EXPECT_EQ(shown->TheRockets[static_cast<size_t>(n)]->activeSelf(), n == skin) << skin << " model " << n;
    // If the copy kept the template's references, it would switch the template's models and leave
    // its own unchanged.
    EXPECT_NE(shown->TheRockets[1].Get(), display->TheRockets[1].Get()) << "the copy shows its own models";
  }
}

}  // namespace
}  // namespace game
