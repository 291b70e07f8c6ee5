/*
 * Checks sound at three levels: the device's recorded output, the mixer alone, and the samples of
 * generated clips. The device test plays a tone in real time into a file, then compares the file's
 * peak with the listener volume. The mixer tests call Mix directly on tiny clips, so the expected
 * samples can be worked out by hand with no device or waiting. Peak serves both the recording and
 * the generated clips.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/testing/TempFolder.h"

namespace platform {
namespace {

float Peak(const std::vector<float>& samples, size_t from = 0) {
  float peak = 0.0f;
  for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

// Plays a steady tone through SDL's "disk" driver, which writes the device's output to a file,
// and returns what reached that file.
std::vector<float> RecordThroughDiskDriver(float listenerVolume, const std::string& path) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  AudioListener::volume = listenerVolume;
  {
    // The device has a scope of its own so that it is destroyed before the file is read below.
    AudioDevice device;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(device.Open(error)) << error;
    // No engine loop runs here, so Update is called by hand, after the volume is set and before
    // the tone starts.
    device.Update();
    device.Play(clips::Tone(440.0f, 0.25f, 0.8f), 1.0f, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST(AudioTest, ListenerVolumeReachesTheDeviceOutput) {
  const testing::TempFolder folder("audio-out");
  const std::string path = folder.File("audio_out.raw");
  const struct {
    float volume;
    float peak;
  } cases[] = {{1.0f, 0.8f}, {0.5f, 0.4f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    const std::vector<float> out = RecordThroughDiskDriver(c.volume, path);
    ASSERT_GT(out.size(), 2048u) << "the disk driver wrote too little";
    // The first buffer may have been mixed before the tone started.
    EXPECT_NEAR(Peak(out, 2048), c.peak, 0.02f) << "listener volume " << c.volume;
  }
  // The volume and the environment variables are process-wide, so they are put back for the tests
  // that follow.
  AudioListener::ResetStatics();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

TEST(MixerTest, SumsVoicesEndsOneShotsAndLoopsLoops) {
  Mixer mixer;
  auto shortClip = std::make_shared<AudioClip>(AudioClip{"short", {0.5f, 0.5f}});
  auto loopClip = std::make_shared<AudioClip>(AudioClip{"loop", {0.1f, -0.1f}});
  const Mixer::VoiceId once = mixer.Play(shortClip, 1.0f, false);
  const Mixer::VoiceId loop = mixer.Play(loopClip, 2.0f, true);
  // Four stereo frames, eight floats; each single-channel clip sample goes to both sides. Frame 0
  // is 0.5 + 0.1 * 2 = 0.7 and frame 1 is 0.5 - 0.2 = 0.3. Then the one-shot is over and the loop
  // starts again with 0.2 and -0.2.
  float out[8];
  mixer.Mix(out, 4);
  EXPECT_FLOAT_EQ(out[0], 0.7f);
  EXPECT_FLOAT_EQ(out[1], 0.7f) << "both channels";
  EXPECT_FLOAT_EQ(out[2], 0.3f);
  EXPECT_FLOAT_EQ(out[4], 0.2f) << "the one-shot has ended";
  EXPECT_FLOAT_EQ(out[6], -0.2f);
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(loop));
  mixer.Stop(loop);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, OutputIsClippedAndAFullMixerReplacesTheOldestOneShot) {
  Mixer mixer;
  // Sixteen samples and no Mix during the filling, so no voice has ended by the time the extra one
  // asks for a place.
  auto loud = std::make_shared<AudioClip>(AudioClip{"loud", std::vector<float>(16, 0.9f)});
  Mixer::VoiceId first = 0;
  for (int i = 0; i < Mixer::kVoices; ++i) {
    const Mixer::VoiceId id = mixer.Play(loud, 1.0f, false);
    if (i == 0) first = id;
  }
  const Mixer::VoiceId extra = mixer.Play(loud, 1.0f, false);
  EXPECT_NE(extra, 0u);
  EXPECT_FALSE(mixer.IsPlaying(first));
  float out[2];
  mixer.Mix(out, 1);
  // Voices of 0.9 add up to more than 1, and the output is held at 1.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(ClipSynthTest, GeneratedClipsAreAudibleBoundedAndRepeatable) {
  const AudioClipRef generated[] = {clips::Explosion(), clips::Launch(), clips::Click(), clips::Coin()};
  for (const AudioClipRef& clip : generated) {
    ASSERT_FALSE(clip->samples.empty()) << clip->name;
    const float peak = Peak(clip->samples);
    EXPECT_GT(peak, 0.3f) << clip->name;
    EXPECT_LE(peak, 1.0f) << clip->name;
    // Checked separately because std::max keeps the old peak when the sample is NaN, so Peak would
    // pass over it.
    EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(),
                            [](float s) { return std::isfinite(s); }))
        << clip->name;
  }
  EXPECT_EQ(clips::Explosion()->samples, generated[0]->samples);
}

}  // namespace
}  // namespace platform
