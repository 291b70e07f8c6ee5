#include "content/ScreenIcons.h"
#include "content/SettingToggleTint.h"
#include "content/Screens.h"
#include "content/UiBuild.h"
#include "flow/GameSettings.h"

namespace game::content {

using namespace ui;
using platform::Ref;
using platform::TextAlignment;

namespace {

const Vector4 kToggle{0.2f, 0.72f, 0.3f, 1.0f};

// A row: its title on the left, a toggle on the right whose label shows ON or OFF.
platform::Button* ToggleRow(GameObject* card, std::string_view name, std::string key, float y,
                            platform::TextLabel*& title, platform::TextLabel*& state) {
  GameObject* row = Node(card, name, kTop, {0.0f, y}, {700.0f, 140.0f});
  title = Label(row, "Title", kLeft, {0.0f, 0.0f}, {400.0f, 140.0f}, "", 60.0f, TextAlignment::MiddleLeft);
  platform::Button* toggle = MakeButton(row, "Toggle", kRight, {0.0f, 0.0f}, {240.0f, 120.0f}, kToggle, "", 60.0f);
  state = toggle->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<platform::TextLabel>();
  auto* tint = toggle->gameObject()->AddComponent<SettingToggleTint>();
  tint->key = std::move(key);
  tint->image = toggle->GetComponent<platform::Image>();
  return toggle;
}

}  // namespace

// Over everything, dimming the game; the card holds the title, the two toggles and the close
// cross. The panel starts closed: opening it (its button or Esc) pauses the game.
void BuildSettingsPanel(GameObject* canvas) {
  GameObject* panel = Stretched(canvas, "SettingsPanel", 0.0f, false);
  AddImage(panel, kBackdrop);
  GameObject* card = Panel(panel, "Card", kCentre, {0.0f, 0.0f}, {820.0f, 620.0f}, kCard);
  auto* settings = panel->AddComponent<GameSettings>();
  settings->SettingsTitle = Label(card, "SettingsTitle", kTop, {0.0f, -50.0f}, {700.0f, 110.0f}, "", 80.0f);

  platform::TextLabel* title = nullptr;
  platform::TextLabel* state = nullptr;
  platform::Button* sound = ToggleRow(card, "SoundRow", "SoundsOff", -230.0f, title, state);
  settings->SoundTitle = title;
  settings->SoundsText = state;
  sound->Bind(settings, "SoundsButton");
  platform::Button* vibration = ToggleRow(card, "VibrationRow", "Haptic", -420.0f, title, state);
  settings->VibrationTitle = title;
  settings->VibrationText = state;
  vibration->Bind(settings, "HapticButton");

  platform::Button* close = MakeButton(card, "CloseButton", kTopRight, {30.0f, 30.0f}, {110.0f, 110.0f}, kWhite, "", 0.0f);
  close->GetComponent<platform::Image>()->sprite = kCloseIcon;
  Ref<GameSettings> target = settings;
  Ref<GameObject> panelRef = panel;
  close->onClick = [target, panelRef] {
    if (GameSettings* s = target.Get()) s->CloseSettings();
    if (GameObject* p = panelRef.Get()) p->SetActive(false);
  };
}

}  // namespace game::content
