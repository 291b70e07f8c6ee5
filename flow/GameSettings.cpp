/*
 * Lets the player switch sound and vibration and holds the game still meanwhile. The buttons write
 * the store, and Update reads it back in each frame to set the labels and the volume, so the
 * stored values decide what the panel shows. Pulses are only requested, through
 * GameManager::Haptic; the game manager decides whether to play them.
 */
#include "flow/GameSettings.h"

#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "flow/TranslationList.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

namespace game {

using platform::Store;
namespace keys = ProgressKeys;

namespace {

// An empty label ends the callback that needed it, as a missing scene reference would.
bool SetText(const platform::Ref<platform::TextLabel>& label, const std::string& text) {
  platform::TextLabel* target = label.Get();
  if (!target) return false;
  target->text = text;
  return true;
}

}  // namespace

void GameSettings::ApplyStoredSound() {
  const int soundsOff = Store::GetInt(keys::kSoundsOff);
  if (soundsOff == 0) platform::AudioListener::volume = 1.0f;
  if (soundsOff == 1) platform::AudioListener::volume = 0.0f;
}

void GameSettings::OnEnable() {
  // Flag and pause come before the labels, since an empty label ends the callback and the game
  // must be paused all the same.
  SettngsOpen = true;
  platform::Time::timeScale = 0.0f;
  if (!SetText(SettingsTitle, TranslationList::Settings)) return;
  if (!SetText(SoundTitle, TranslationList::Sound)) return;
  SetText(VibrationTitle, TranslationList::Vibration);
}

void GameSettings::OnDisable() { SettngsOpen = false; }

void GameSettings::OpenSettings() {
  SettngsOpen = true;
  platform::Time::timeScale = 0.0f;
}

void GameSettings::Update() {
  const int soundsOff = Store::GetInt(keys::kSoundsOff);
  if (soundsOff == 0) {
    // An empty label here also skips the volume and the vibration label below.
    if (!SetText(SoundsText, TranslationList::On)) return;
    platform::AudioListener::volume = 1.0f;
  }
  if (soundsOff == 1) {
    if (!SetText(SoundsText, TranslationList::Off)) return;
    platform::AudioListener::volume = 0.0f;
  }
  const int haptic = Store::GetInt(keys::kHaptic);
  if (haptic == 0 && !SetText(VibrationText, TranslationList::On)) return;
  if (haptic == 1) SetText(VibrationText, TranslationList::Off);
}

void GameSettings::SoundsButton() {
  // Both branches work from this one reading, so the value just stored is not toggled back. The
  // volume changes at once; the label follows in the next Update.
  const int soundsOff = Store::GetInt(keys::kSoundsOff);
  if (soundsOff == 0) {
    Store::SetInt(keys::kSoundsOff, 1);
    platform::AudioListener::volume = 0.0f;
  } else if (soundsOff == 1) {
    Store::SetInt(keys::kSoundsOff, 0);
    platform::AudioListener::volume = 1.0f;
  }
  if (Store::GetInt(keys::kHaptic) == 0) GameManager::Haptic = true;
}

void GameSettings::HapticButton() {
  const int haptic = Store::GetInt(keys::kHaptic);
  if (haptic == 0) {
    Store::SetInt(keys::kHaptic, 1);
  } else if (haptic == 1) {
    Store::SetInt(keys::kHaptic, 0);
    GameManager::Haptic = true;
  }
}

void GameSettings::CloseSettings() {
  // If an ad still freezes the game, the game manager's next time-freeze step sets this back to 0.
  platform::Time::timeScale = 1.0f;
  SettngsOpen = false;
  // Requested without a look at the setting, because PlayRequestedHaptic checks it before playing.
  GameManager::Haptic = true;
}

void GameSettings::Visit(platform::Visitor& v) {
  v.Field("SoundsText", SoundsText);
  v.Field("VibrationText", VibrationText);
  v.Field("SettingsTitle", SettingsTitle);
  v.Field("SoundTitle", SoundTitle);
  v.Field("VibrationTitle", VibrationTitle);
  v.Operation("OpenSettings", [this] { OpenSettings(); });
  v.Operation("SoundsButton", [this] { SoundsButton(); });
  v.Operation("HapticButton", [this] { HapticButton(); });
  v.Operation("CloseSettings", [this] { CloseSettings(); });
}

}  // namespace game
