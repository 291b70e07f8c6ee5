#pragma once
// A sound on a scene object: a clip with its volume and loop flag, played through the running
// AudioDevice's mixer (so the listener volume applies to it). Without an open device a source
// plays nothing and never reports playing; the game never depends on hearing anything.
//
// Play on awake starts the clip when the source first starts (the frame after it was created,
// so a builder that sets `clip` after AddComponent is heard) and again each time it is enabled
// after that. Disabling or destroying the source stops its sound.

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;      ///< 0..1, multiplied with the listener volume
  bool loop = false;
  bool playOnAwake = false;

  /// Starts `clip` from its beginning; a sound this source was already playing stops first.
  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnValidate() override;
  void Visit(Visitor& v) override {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Operation("Play", [this] { Play(); });
    v.Operation("Stop", [this] { Stop(); });
  }

 private:
  Mixer::VoiceId voice_ = 0;
  bool started_ = false;
};

}  // namespace platform
