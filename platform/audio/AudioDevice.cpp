/*
 * Connects the mixer to an SDL output whose callback runs on SDL's audio thread. Open starts the
 * device and publishes it as the current one. From then on the callback pulls frames from the
 * mixer, while Play, Stop and the other voice calls change it under SDL's device lock, which SDL
 * also holds around the callback. Close ends the callback before it clears the voices.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include "platform/audio/AudioListener.h"

namespace platform {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(std::string& error) {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: no audio driver (") + SDL_GetError() + "); playing silently";
    return false;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &AudioDevice::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    error = std::string("audio: cannot open the output device (") + SDL_GetError() +
            "); playing silently";
    // Balances the subsystem start above, so a failed open leaves nothing for Close to undo.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  // A newly opened SDL device is paused, so the volume can be set without the lock before the
  // callback first runs.
  mixer_.SetMasterVolume(AudioListener::volume);
  SDL_PauseAudioDevice(device_, 0);
  current_ = this;
  return true;
}

void AudioDevice::Close() {
  if (device_ != 0) {
    // SDL waits for a running callback before this returns, so the mixer can then be cleared
    // without the lock.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  // Sounds do not outlive the output: a device opened again starts silent.
  mixer_.StopAll();
  if (ownsSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  }
  if (current_ == this) current_ = nullptr;
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  // A stereo frame is two floats, 8 bytes, so 8192 bytes make 1024 frames.
  device->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

// Does nothing while closed, when no callback can be running.
void AudioDevice::Lock() {
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void AudioDevice::Unlock() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

Mixer::VoiceId AudioDevice::Play(const AudioClipRef& clip, float volume, bool loop) {
  if (device_ == 0) return 0;
  Lock();
  const Mixer::VoiceId voice = mixer_.Play(clip, volume, loop);
  Unlock();
  return voice;
}

void AudioDevice::Stop(Mixer::VoiceId voice) {
  Lock();
  mixer_.Stop(voice);
  Unlock();
}

void AudioDevice::SetVolume(Mixer::VoiceId voice, float volume) {
  Lock();
  mixer_.SetVolume(voice, volume);
  Unlock();
}

bool AudioDevice::IsPlaying(Mixer::VoiceId voice) {
  Lock();
  const bool playing = mixer_.IsPlaying(voice);
  Unlock();
  return playing;
}

void AudioDevice::Update() {
  Lock();
  mixer_.SetMasterVolume(AudioListener::volume);
  Unlock();
}

void AudioDevice::Pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace platform
