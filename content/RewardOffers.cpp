#include "content/RewardOffers.h"

#include <string>
#include <string_view>

#include "ads/RVWheel.h"
#include "ads/RewardPanel.h"
#include "ads/ShowNoThanks.h"
#include "ads/SideReward.h"
#include "ads/WatchForCashButton.h"
#include "content/MultiplierBar.h"
#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace game::content {

using platform::GameObject;
using platform::Image;
using platform::RectTransform;
using platform::TextLabel;
using platform::Vector2;
using platform::Vector4;

namespace {

const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
const Vector4 kVideoGreen{0.2f, 0.72f, 0.32f, 1.0f};
const Vector4 kQuiet{0.36f, 0.38f, 0.45f, 1.0f};
const Vector4 kTrack{0.0f, 0.0f, 0.0f, 0.35f};
// x2 to x5 from cool to hot, so the best segment stands out in the middle.
const Vector4 kSegmentColours[] = {{0.3f, 0.55f, 0.95f, 1}, {0.25f, 0.75f, 0.45f, 1}, {0.95f, 0.65f, 0.15f, 1},
                                   {0.95f, 0.3f, 0.25f, 1}};

GameObject* Node(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 position, Vector2 size,
                 bool active = true) {
  GameObject* object = GameObject::Create(name, parent->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->Anchor(anchor);
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  if (!active) object->SetActive(false);
  return object;
}

Image* Fill(GameObject* object, const Vector4& colour, float corner = 0.0f) {
  Image* image = object->AddComponent<Image>();
  image->color = colour;
  image->cornerRadius = corner;
  return image;
}

TextLabel* Text(GameObject* parent, std::string_view name, std::string text, float size,
                const Vector4& colour = kWhite) {
  GameObject* object = GameObject::Create(name, parent->transform());
  object->AddComponent<RectTransform>()->Stretch();
  TextLabel* label = object->AddComponent<TextLabel>();
  label->text = std::move(text);
  label->fontSize = size;
  label->color = colour;
  return label;
}

GameObject* FindChild(GameObject* parent, std::string_view name) {
  platform::Transform* found = parent->transform()->Find(name);
  return found != nullptr ? found->gameObject() : nullptr;
}

TextLabel* LabelOf(GameObject* object) {
  return object != nullptr ? object->GetComponentInChildren<TextLabel>(true) : nullptr;
}

// The bar the needle sweeps: seven segments x2 x3 x4 x5 x4 x3 x2 with a white needle.
void BuildBar(GameObject* panel, RVWheel& wheel, Vector2 at) {
  constexpr float kWidth = 720.0f;
  constexpr float kSegment = kWidth / MultiplierBar::kSegmentCount;
  GameObject* bar = Node(panel, "MultiplierBar", {0.5f, 0.5f}, at, {kWidth, 100.0f});
  Fill(bar, kTrack, 16.0f);
  for (int i = 0; i < MultiplierBar::kSegmentCount; ++i) {
    const int k = MultiplierBar::kSegments[i];
    GameObject* segment = Node(bar, "x" + std::to_string(k), {0.0f, 0.5f},
                               {kSegment * (static_cast<float>(i) + 0.5f), 0.0f}, {kSegment - 8.0f, 82.0f});
    Fill(segment, kSegmentColours[k - 2], 12.0f);
    Text(segment, "Label", "x" + std::to_string(k), 46.0f);
  }
  GameObject* needle = Node(bar, "Needle", {0.5f, 0.5f}, {0.0f, 0.0f}, {14.0f, 128.0f});
  Fill(needle, kWhite, 6.0f);
  auto* sweep = bar->AddComponent<MultiplierBar>();
  sweep->Wheel = &wheel;
  sweep->Needle = needle->GetComponent<RectTransform>();
  sweep->BarWidth = kWidth - kSegment;  // the needle stops at the middle of the end segments
}

// One result panel's offer, in two rows under the panel (whose own parts fill it): the coin
// reward and the bar, then the take button and, after its delay, the no-thanks button. `leave`
// is the panel's plain way out, hidden once the offer settles.
constexpr Vector2 kOfferAnchor{0.5f, 0.0f};  // the panel's bottom edge
constexpr Vector2 kBarAt{100.0f, -75.0f};
constexpr Vector2 kTakeAt{-130.0f, -225.0f};
constexpr Vector2 kTakeSize{560.0f, 150.0f};

void BuildMultiplierOffer(GameObject* panel, bool lose, GameObject* leave) {
  GameObject* wheelObject = Node(panel, "RVWheel", kOfferAnchor, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto* wheel = wheelObject->AddComponent<RVWheel>();
  wheel->isLoseScreen = lose;
  BuildBar(wheelObject, *wheel, kBarAt);

  GameObject* take = Node(wheelObject, "TakeButton", {0.5f, 0.5f}, kTakeAt, kTakeSize);
  Fill(take, kVideoGreen, 30.0f);
  take->AddComponent<platform::Button>()->Bind(wheel, "TakeThisRewardOffer");
  GameObject* caption = Node(take, "Caption", {0.5f, 1.0f}, {0.0f, -28.0f}, {540.0f, 40.0f});
  Text(caption, "Label", "WATCH A VIDEO", 34.0f, kGold);
  GameObject* amount = Node(take, "Amount", {0.5f, 0.5f}, {0.0f, -16.0f}, {540.0f, 90.0f});
  wheel->ButtonTextAmount = Text(amount, "Label", "", 70.0f);

  // Under the wheel, as the take button is: settling hides the wheel and with it every way to
  // pay a second time.
  GameObject* noThanks = Node(wheelObject, "NoThanksButton", {0.5f, 0.5f}, {330.0f, kTakeAt.y}, {300.0f, 110.0f}, false);
  Fill(noThanks, kQuiet, 24.0f);
  noThanks->AddComponent<platform::Button>()->Bind(wheel, "NoJustContinue");
  Text(noThanks, "Label", "NO THANKS", 44.0f);
  wheelObject->AddComponent<ShowNoThanks>()->NoThanksButton = noThanks;

  GameObject* wonReadOut = Node(panel, "ShowMoneyWon", kOfferAnchor, kTakeAt, kTakeSize, false);
  wheel->MoneyWon = Text(wonReadOut, "MoneyWon", "", 96.0f, kGold);
  wheel->ShowMoneyWon = wonReadOut;
  wheel->TakeButton = take;
  wheel->ContinueButton = leave != nullptr ? leave : noThanks;
}

void BuildResultTexts(GameObject* panel, bool lose, GameObject* leave) {
  GameObject* coins = Node(panel, "CoinRewardText", kOfferAnchor, {-410.0f, kBarAt.y}, {220.0f, 100.0f});
  auto* rewardPanel = panel->AddComponent<RewardPanel>();
  rewardPanel->isGameLostScreen = lose;
  rewardPanel->CoinRewardText = Text(coins, "Label", "", 80.0f, kGold);
  GameObject* message = FindChild(panel, "ResultText");
  rewardPanel->MissionMessage = message != nullptr ? message->GetComponent<TextLabel>() : nullptr;
  // Without a leave button of its own the panel's caption goes on its no-thanks button.
  rewardPanel->ContinueButtonText = LabelOf(leave != nullptr ? leave : FindChild(panel, "RVWheel/NoThanksButton"));
}

// A booster button of the game manager: its caption, a bar draining under it, and its request.
void BuildBooster(GameObject* button, bool plus5, bool split, bool cluster) {
  if (button == nullptr) return;
  GameObject* bar = Node(button, "TimeBar", {0.5f, 0.0f}, {0.0f, 12.0f}, {260.0f, 16.0f});
  Image* fill = Fill(bar, kWhite, 8.0f);
  auto* booster = button->AddComponent<SideReward>();
  booster->isRapidButton = false;
  booster->isPlus5Button = plus5;
  booster->isSplitRocket = split;
  booster->isClusterRocket = cluster;
  booster->ButtonNameText = LabelOf(button);
  booster->FilledImage = fill;
  if (auto* control = button->GetComponent<platform::Button>()) control->Bind(booster, "TakeThisReward");
}

// On the start screen, under the stage row on the right; gone once the level starts, so it never
// stands in the way of aiming.
void BuildWatchForCash(GameObject* hud, GameManager& manager) {
  GameObject* object = Node(hud, "WatchForCash", {1.0f, 1.0f}, {-190.0f, -520.0f}, {300.0f, 110.0f});
  manager.RemoveOnGameStart.emplace_back(object);
  Fill(object, kVideoGreen, 24.0f);
  auto* button = object->AddComponent<platform::Button>();
  auto* offer = object->AddComponent<WatchForCashButton>();
  button->Bind(offer, "WatchForCoins");
  offer->WatchForCash = button;
  offer->CashAmount = kWatchForCashAmount;
  offer->AmountText = Text(object, "Amount", "", 56.0f);
}

}  // namespace

void BuildRewardOffers(GameObject* canvas, GameManager& manager) {
  if (canvas == nullptr) return;
  const struct {
    GameObject* panel;
    bool lose;
    const char* leaveName;
  } panels[] = {{manager.WinPanel.Get(), false, "ContinueButton"}, {manager.LosePanel.Get(), true, "RetryButton"}};
  for (const auto& p : panels) {
    if (p.panel == nullptr) continue;
    GameObject* leave = FindChild(p.panel, p.leaveName);
    BuildMultiplierOffer(p.panel, p.lose, leave);
    BuildResultTexts(p.panel, p.lose, leave);
  }
  BuildBooster(manager.Plus5Button.Get(), true, false, false);
  BuildBooster(manager.SplitButton.Get(), false, true, false);
  BuildBooster(manager.ClusterButton.Get(), false, false, true);
  if (GameObject* hud = FindChild(canvas, "HUD")) BuildWatchForCash(hud, manager);
}

}  // namespace game::content
