/*
 * Keeps the id of the voice this source last started and uses it to stop, query or adjust that
 * sound on the current device; once the sound has ended, the kept id matches no voice in the
 * mixer.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"

namespace platform {

void AudioSource::Play() {
  AudioDevice* device = AudioDevice::Current();
  if (device == nullptr) return;
  if (voice_ != 0) device->Stop(voice_);
  voice_ = device->Play(clip, volume, loop);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  if (AudioDevice* device = AudioDevice::Current()) device->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioDevice* device = AudioDevice::Current();
  return voice_ != 0 && device != nullptr && device->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  // The first enable comes inside AddComponent, before the caller has set the clip; Start
  // plays that one.
  if (started_ && playOnAwake) Play();
}

void AudioSource::Start() {
  started_ = true;
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnValidate() {
  // Only the volume reaches a playing voice; an edited clip or loop flag counts from the next
  // Play.
  if (AudioDevice* device = AudioDevice::Current(); device != nullptr && voice_ != 0)
    device->SetVolume(voice_, volume);
}

}  // namespace platform
