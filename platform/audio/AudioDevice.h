#pragma once
// The SDL2 audio output feeding one Mixer. SDL pulls samples on its own thread; every call here
// takes the device lock around the mixer, so game code on the main thread needs no locks of its
// own. Without a working audio driver the device stays closed and sounds are dropped silently
// (the game never depends on hearing anything). Headless runs and tests use SDL's "dummy" or
// "disk" drivers through SDL_AUDIODRIVER.

#include <string>

#include "platform/audio/Mixer.h"

namespace platform {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default output (48 kHz stereo float); false with SDL's reason in `error`.
  bool Open(std::string& error);
  void Close();
  bool IsOpen() const { return device_ != 0; }

  Mixer::VoiceId Play(const AudioClipRef& clip, float volume = 1.0f, bool loop = false);
  void Stop(Mixer::VoiceId voice);
  void SetVolume(Mixer::VoiceId voice, float volume);
  bool IsPlaying(Mixer::VoiceId voice);
  /// Copies AudioListener::volume into the mix (once per frame).
  void Update();
  /// Pauses or resumes output (the app pauses when it loses focus).
  void Pause(bool paused);

  /// The device of the running game, null when none is open.
  static AudioDevice* Current() { return current_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);
  void Lock();
  void Unlock();

  Mixer mixer_;
  unsigned device_ = 0;  ///< SDL_AudioDeviceID
  bool ownsSubsystem_ = false;
  static inline AudioDevice* current_ = nullptr;
};

}  // namespace platform
