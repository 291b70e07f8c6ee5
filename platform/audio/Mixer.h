#pragma once
// A small software mixer: a fixed set of voices, each a clip with a volume and a loop flag,
// summed into interleaved stereo float frames and scaled by the master volume (the listener's).
// No allocation while mixing. Not thread-safe on its own: AudioDevice locks around it.

#include <array>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

class Mixer {
 public:
  static constexpr int kVoices = 32;
  using VoiceId = std::uint32_t;  ///< 0 is no voice

  /// Starts `clip`; when every voice is busy the oldest non-looping one is taken over.
  VoiceId Play(const AudioClipRef& clip, float volume, bool loop);
  void Stop(VoiceId voice);
  void StopAll();
  void SetVolume(VoiceId voice, float volume);
  bool IsPlaying(VoiceId voice) const;
  void SetMasterVolume(float volume) { master_ = volume; }
  float MasterVolume() const { return master_; }
  /// Adds nothing, writes `frames` stereo frames (2 floats each) into `out`, clipped to -1..1.
  void Mix(float* out, int frames);
  int ActiveVoices() const;

 private:
  struct Voice {
    AudioClipRef clip;
    size_t position = 0;
    float volume = 1.0f;
    bool loop = false;
    VoiceId id = 0;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;

  std::array<Voice, kVoices> voices_;
  VoiceId nextId_ = 1;
  float master_ = 1.0f;
};

}  // namespace platform
