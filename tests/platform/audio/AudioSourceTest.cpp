// AudioSource on scene objects, heard through SDL's "disk" driver, which writes the device's
// output to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/core/testing/TempFolder.h"

namespace platform {
namespace {

class AudioSourceTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Tests run in parallel processes: each writes into a folder of its own.
    path_ = folder_.File("audio_source.raw");
    // SDL reads these variables when its audio starts up, so they must be in place before
    // OpenDevice.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    device_.Close();
    // The environment belongs to the whole process; left set, it would send the audio of later
    // tests to the disk driver as well.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    SceneTest::TearDown();
  }

  // ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed
  // open the AudioSystem service is not added.
  void OpenDevice() {
    std::string error;
    ASSERT_TRUE(device_.Open(error)) << error;
    Engine::AddService<AudioSystem>(device_);
  }

  AudioSource* MakeSource(const AudioClipRef& clip, float volume, bool loop) {
    auto* source = Make("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->loop = loop;
    return source;
  }

  // Closes the device and returns everything it wrote, as interleaved stereo samples.
  std::vector<float> CloseAndRead() {
    // The file is read only after the device has closed and nothing writes to it any more.
    device_.Close();
    std::ifstream file(path_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The bytes are taken as 32-bit floats. The division rounds down, so an incomplete sample at
    // the end of the file is dropped.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  // The device mixes on its own thread in real time, so sound needs real waiting; Step alone does
  // not produce it.
  static void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

  testing::TempFolder folder_{"audio-source"};  // outlives the device that writes into it
  AudioDevice device_;
  std::string path_;
};

// Largest absolute sample in [from, to), with `to` cut to the size of the list. An empty range
// gives 0, so callers that expect silence must first check that there is something to look at.
float Peak(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0.0f;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST_F(AudioSourceTest, SourceVolumeAndListenerVolumeBothScaleWhatIsHeard) {
  const struct {
    float source;
    float listener;
  } cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.0f}};
  for (const auto& c : cases) {
    // CloseAndRead closed the device in the previous round, so each case resets the engine and
    // opens the device again.
    Engine::Reset();
    OpenDevice();
    AudioSource* source = MakeSource(clips::Tone(440.0f, 0.25f, 0.8f), c.source, true);
    source->Play();
    // The listener volume is changed during a frame and reaches the mix at that frame's end.
    AudioListener::volume = c.listener;
    Step();
    Wait(150);
    EXPECT_TRUE(source->isPlaying());
    const std::vector<float> out = CloseAndRead();
    ASSERT_GT(out.size(), 4096u) << "the disk driver wrote too little";
    // Skip the buffers mixed before the frame ended.
    EXPECT_NEAR(Peak(out, 4096, out.size()), 0.8f * c.source * c.listener, 0.02f)
        << "source " << c.source << ", listener " << c.listener;
  }
  // The listener volume is static and the last case leaves it at 0, which would mute later tests
  // in this process.
  AudioListener::ResetStatics();
}

TEST_F(AudioSourceTest, StopDisableAndTheClipsEndSilenceTheSource) {
  OpenDevice();
  AudioSource* looped = MakeSource(clips::Tone(300.0f, 0.1f, 0.5f), 1.0f, true);
  AudioSource* once = MakeSource(clips::Click(), 1.0f, false);
  AudioSource* disabled = MakeSource(clips::Tone(300.0f, 0.1f, 0.5f), 1.0f, true);
  looped->Play();
  once->Play();
  disabled->Play();
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_TRUE(once->isPlaying());
  // Stopping and disabling are checked with no Step in between, so both must take effect at once.
  looped->Stop();
  disabled->SetEnabled(false);
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_FALSE(disabled->isPlaying());
  Wait(250);  // well past the 40 ms click
  EXPECT_FALSE(once->isPlaying()) << "a one-shot ends with its clip";

  const std::vector<float> out = CloseAndRead();
  const size_t after = kAudioSampleRate * 2 / 8;  // 125 ms of stereo samples
  // Makes sure the silent part has samples, since Peak returns 0 for an empty range and the
  // silence check would pass without testing anything.
  ASSERT_GT(out.size(), after + 2048);
  EXPECT_GT(Peak(out, 0, after), 0.3f) << "the click was heard";
  EXPECT_LT(Peak(out, after, out.size()), 1e-6f) << "nothing is heard once everything stopped";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtTheFirstFrameAndOnEveryLaterEnable) {
  OpenDevice();
  AudioSource* source = MakeSource(clips::Tone(500.0f, 0.1f, 0.5f), 1.0f, true);
  source->playOnAwake = true;  // set after AddComponent, as a scene builder does
  AudioSource* quiet = MakeSource(clips::Tone(500.0f, 0.1f, 0.5f), 1.0f, true);
  // The flag alone starts nothing; the source begins in the first Step. Later, activating the
  // object again starts it straight away, without another Step.
  EXPECT_FALSE(source->isPlaying());
  Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(quiet->isPlaying()) << "without play on awake a source waits for Play";
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
}

// OpenDevice is not called, so there is no AudioSystem service. Play, Stop and a whole frame must
// still run, with the source simply staying silent.
TEST_F(AudioSourceTest, WithoutAnOpenDeviceNothingPlays) {
  AudioSource* source = MakeSource(clips::Coin(), 1.0f, false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->Stop();
  Step();
}

}  // namespace
}  // namespace platform
