// The settings panel of the shipped game scene: pausing and its interplay with the ad freeze,
// the two toggles with their pulses, the stored sound applied at start-up, and Esc.

#include "flow/GameSettings.h"

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::AudioListener;
using platform::GameObject;
using platform::Haptics;
using platform::HapticPreset;
using platform::Store;
using platform::Time;

// Works the panel through the shipped buttons, found by their path under the Canvas, so a renamed
// or moved object breaks these tests. The helpers look everything up again on each call, since a
// reload replaces the objects, and they need a loaded level. Going through the Canvas transform
// also reaches the panel while it is closed.
class GameSettingsTest : public testing::GameFlowTest {
 protected:
  // Input state is reset on both sides of a test so that a simulated key press cannot carry over
  // into another one.
  void SetUp() override {
    GameFlowTest::SetUp();
    platform::Input::ResetStatics();
  }
  void TearDown() override {
    platform::Input::ResetStatics();
    GameFlowTest::TearDown();
  }
  GameObject* Canvas() { return GameObject::Find("Canvas"); }
  GameObject* Panel() { return Canvas()->transform()->Find("SettingsPanel")->gameObject(); }
  GameSettings& Settings() { return *Panel()->GetComponent<GameSettings>(); }
  void Click(std::string_view path) {
    Canvas()->transform()->Find(path)->gameObject()->GetComponent<platform::Button>()->Click();
  }
  void Open() { Click("HUD/SettingsButton"); }
  void Close() { Click("SettingsPanel/Card/CloseButton"); }
  // A running total since set-up, so tests compare it with a count they keep themselves.
  int Pulses() { return Haptics::PlayCount(HapticPreset::MediumImpact); }
  // Delivers the key press for exactly one frame; the empty frame set afterwards keeps later steps
  // from seeing it as another press.
  void PressEscape() {
    platform::InputFrame frame;
    frame.keysPressed.set(static_cast<size_t>(platform::Key::Escape));
    platform::Input::Set(frame);
    Step();
    platform::Input::Set({});
  }
};

TEST_F(GameSettingsTest, OpeningPausesWithTheTitlesAndClosingResumes) {
  LoadLevel();
  Step();
  Open();
  EXPECT_TRUE(GameSettings::SettngsOpen);
  // Checked before any Step: the click itself pauses the game, while the texts below are read
  // after the panel has had a frame.
  EXPECT_EQ(Time::timeScale, 0.0f);
  Step();
  EXPECT_EQ(Settings().SettingsTitle->text, "SETTINGS");
  EXPECT_EQ(Settings().SoundTitle->text, "SOUND");
  EXPECT_EQ(Settings().VibrationTitle->text, "VIBRATION");
  EXPECT_EQ(Settings().SoundsText->text, "ON");
  EXPECT_EQ(Settings().VibrationText->text, "ON");
  Step(5);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the game manager leaves the paused scale alone";
  Close();
  EXPECT_FALSE(GameSettings::SettngsOpen);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// During an interstitial: closing sets 1, and the game manager's freeze puts 0 back next frame.
TEST_F(GameSettingsTest, ClosingDuringAnAdFreezeResumesForOneFrameOnly) {
  LoadLevel();
  Step();
  GameManager::AdFreeze = true;
  Step();
  EXPECT_EQ(Time::timeScale, 0.0f);
  // The panel opens and closes while the scale is already 0, since clicks and frames do not depend
  // on scaled time.
  Open();
  Step();
  Close();
  EXPECT_EQ(Time::timeScale, 1.0f);
  Step();
  EXPECT_EQ(Time::timeScale, 0.0f);
  GameManager::AdFreeze = false;
  Step();
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// Pulses: vibration off gives none, on gives one; the sound toggle and closing give one only
// while vibration is on.
TEST_F(GameSettingsTest, TheTogglesWriteTheStoreAndPulseOnlyWhileVibrationIsOn) {
  LoadLevel();
  Step();
  Open();
  Step();
  // Taken after opening, so that any pulse from the opening itself is not counted against the
  // toggles.
  int pulses = Pulses();
  Settings().SoundsButton();
  // The handler changes the setting; this frame lets the panel refresh its label and the volume,
  // and lets the requested pulse play.
  Step();
  // Both stored settings are inverted: 1 in SoundsOff means muted, and 1 in Haptic means no
  // vibration.
  EXPECT_EQ(Store::GetInt("SoundsOff"), 1);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_EQ(Settings().SoundsText->text, "OFF");
  EXPECT_EQ(Pulses(), ++pulses) << "sound toggled with vibration on";

  Settings().HapticButton();
  Step();
  EXPECT_EQ(Store::GetInt("Haptic"), 1);
  EXPECT_EQ(Settings().VibrationText->text, "OFF");
  EXPECT_EQ(Pulses(), pulses) << "switching vibration off";
  Settings().SoundsButton();
  Step();
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(Pulses(), pulses) << "sound toggled with vibration off";
  Close();
  Step();
  EXPECT_EQ(Pulses(), pulses) << "closing with vibration off";

  Open();
  Step();
  Settings().HapticButton();
  Step();
  EXPECT_EQ(Store::GetInt("Haptic"), 0);
  EXPECT_EQ(Pulses(), ++pulses) << "switching vibration on";
  Close();
  Step();
  EXPECT_EQ(Pulses(), ++pulses) << "closing with vibration on";
}

// A reload while the panel is open must not leave the flag up: the next level's ad freeze
// would never apply.
TEST_F(GameSettingsTest, AReloadWithThePanelOpenLeavesItClosed) {
  LoadLevel();
  Step();
  Open();
  Step();
  platform::SceneManager::LoadScene(content::kGameSceneIndex);
  // LoadScene only queues the load, so allow one frame for the switch and one for the new scene to
  // run.
  Step(2);
  EXPECT_FALSE(GameSettings::SettngsOpen);
  EXPECT_FALSE(Panel()->activeSelf());
  // Proves the effect and not just the flag: the game manager leaves the scale alone while it
  // believes the panel is open, so a stale flag would keep this at 1.
  GameManager::AdFreeze = true;
  Step();
  EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(GameSettingsTest, StoredValuesOtherThanZeroOrOneLeaveLabelsAndVolumeAlone) {
  LoadLevel();
  Step();
  Open();
  Step();
  // Half volume is neither of the two values the panel writes, and the question mark below is
  // neither label, so any write would show.
  AudioListener::volume = 0.5f;
  Store::SetInt("SoundsOff", 7);
  Store::SetInt("Haptic", -1);
  Settings().SoundsText->text = "?";
  Step();
  EXPECT_EQ(Settings().SoundsText->text, "?");
  EXPECT_EQ(Settings().VibrationText->text, "ON");
  EXPECT_EQ(AudioListener::volume, 0.5f);
  // Flipping works only between 0 and 1; 7 is neither, so it is not turned into either of them.
  Settings().SoundsButton();
  EXPECT_EQ(Store::GetInt("SoundsOff"), 7) << "the toggle leaves an unknown value too";
}

// A player who turned sound off hears nothing from the start, before the panel ever runs.
TEST_F(GameSettingsTest, TheStoredSoundSettingIsAppliedAtStartUp) {
  for (int soundsOff : {1, 0}) {
    Store::SetInt("SoundsOff", soundsOff);
    // Start from the opposite of the expected volume, so the check passes only if start-up really
    // writes it: with SoundsOff at 1 it begins at 1 and must drop to 0.
    AudioListener::volume = soundsOff == 1 ? 1.0f : 0.0f;
    // Registers the game scene without loading it, so that the boot scene has somewhere to go when
    // it hands over, within 0.6 s of game time.
    RegisterLevel(1);
    platform::SceneManager::RegisterScene(content::kBootSceneIndex, "Boot", &content::BuildBootScene);
    platform::SceneManager::LoadSceneImmediate(content::kBootSceneIndex);
    Step();
    EXPECT_EQ(AudioListener::volume, soundsOff == 1 ? 0.0f : 1.0f) << soundsOff;
    StepGameSeconds(0.6);
    ASSERT_EQ(platform::SceneManager::GetActiveScene().buildIndex, content::kGameSceneIndex);
    EXPECT_FALSE(Panel()->activeSelf()) << "the panel has not run";
    EXPECT_EQ(AudioListener::volume, soundsOff == 1 ? 0.0f : 1.0f) << soundsOff;
  }
}

// Goes through keyboard input instead of the buttons and expects the same result: flag, visibility
// and time scale change together on each press.
TEST_F(GameSettingsTest, EscapeOpensThePanelAndClosesItAgain) {
  LoadLevel();
  Step();
  PressEscape();
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_TRUE(GameSettings::SettngsOpen);
  EXPECT_EQ(Time::timeScale, 0.0f);
  Step(3);
  EXPECT_TRUE(Panel()->activeSelf()) << "a held-down state does not toggle again";
  PressEscape();
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_FALSE(GameSettings::SettngsOpen);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace game
