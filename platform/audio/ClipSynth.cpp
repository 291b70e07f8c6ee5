/*
 * Computes each sound sample by sample into a new clip and returns it as shared, read-only data.
 * Make sizes the buffer, a loop fills it from the time of each sample, and Normalize scales the
 * peak to a level chosen per sound; Tone skips that last step. Noise seeds are fixed, so repeated
 * calls give the same samples.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::clips {

namespace {

constexpr float kTwoPi = 6.28318530718f;

class Noise {
 public:
  // The seed must not be 0: xorshift would stay at 0 and Next would return -1 forever.
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float Next() {  // xorshift32, uniform in [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

std::shared_ptr<AudioClip> Make(const char* name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  // The fraction is dropped and the samples start at 0; 0.25 s gives 12000 of them.
  clip->samples.resize(static_cast<size_t>(seconds * kAudioSampleRate));
  return clip;
}

float Time(size_t i) { return static_cast<float>(i) / kAudioSampleRate; }

// Scales the clip so its loudest sample reaches `peak`.
void Normalize(AudioClip& clip, float peak) {
  float loudest = 0.0f;
  for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
  // A silent or empty clip has no peak to divide by.
  if (loudest <= 0.0f) return;
  for (float& s : clip.samples) s *= peak / loudest;
}

}  // namespace

AudioClipRef Explosion() {
  auto clip = Make("Explosion", 1.2f);
  Noise noise(0x1234567u);
  float low = 0.0f, lower = 0.0f;
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = Time(i);
    // Two one-pole low-passes turn white noise into a rumble; the cutoff falls as it decays.
    const float cutoff = 0.02f + 0.15f * std::exp(-t * 6.0f);
    low += (noise.Next() - low) * cutoff;
    lower += (low - lower) * cutoff;
    // Rises over the first 5 ms (240 samples) so the sound does not start with a jump, then
    // decays.
    const float envelope = std::min(t / 0.005f, 1.0f) * std::exp(-t * 3.2f);
    const float thump = std::sin(kTwoPi * 48.0f * t) * std::exp(-t * 9.0f);
    clip->samples[i] = (lower * 6.0f + thump * 0.6f) * envelope;
  }
  Normalize(*clip, 0.9f);
  return clip;
}

AudioClipRef Launch() {
  auto clip = Make("Launch", 0.6f);
  Noise noise(0x2468aceu);
  float band = 0.0f, previous = 0.0f;
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = Time(i);
    const float cutoff = 0.05f + 0.4f * (t / 0.6f);
    const float white = noise.Next();
    band += (white - band) * cutoff;
    const float highPassed = band - previous;  // keeps the hiss, drops the rumble
    previous += (band - previous) * 0.05f;
    const float envelope = std::min(t / 0.03f, 1.0f) * std::exp(-t * 4.0f);
    // The phase is (90 - 60t)t, so the pitch heard is its slope, 90 - 120t: 90 Hz at the start, 60
    // Hz at 0.25 s.
    const float thump = std::sin(kTwoPi * (90.0f - 60.0f * t) * t) * std::exp(-t * 18.0f);
    clip->samples[i] = highPassed * envelope + thump * 0.7f;
  }
  Normalize(*clip, 0.8f);
  return clip;
}

AudioClipRef Click() {
  auto clip = Make("Click", 0.04f);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = Time(i);
    clip->samples[i] = std::sin(kTwoPi * 1800.0f * t) * std::exp(-t * 120.0f);
  }
  Normalize(*clip, 0.6f);
  return clip;
}

AudioClipRef Coin() {
  auto clip = Make("Coin", 0.25f);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = Time(i);
    const float frequency = t < 0.07f ? 988.0f : 1319.0f;  // B5 then E6
    // Time since the current note began, so the second note decays from full level again and not
    // from the 0.38 that the first had reached.
    const float local = t < 0.07f ? t : t - 0.07f;
    const float square = std::sin(kTwoPi * frequency * t) > 0.0f ? 1.0f : -1.0f;
    clip->samples[i] = square * 0.5f * std::exp(-local * 14.0f);
  }
  Normalize(*clip, 0.5f);
  return clip;
}

// The amplitude is kept as given, so a value above 1 is clipped in a full-volume mix.
AudioClipRef Tone(float frequency, float seconds, float amplitude) {
  auto clip = Make("Tone", seconds);
  for (size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = amplitude * std::sin(kTwoPi * frequency * Time(i));
  return clip;
}

}  // namespace platform::clips
