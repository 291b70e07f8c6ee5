/*
 * Holds a fixed array of voices, where a null clip marks a free slot, and sums the busy ones into
 * the output on each Mix call. Play fills a slot and hands out an id. Stop, SetVolume and
 * IsPlaying look the voice up by that id, so a sound that has ended or lost its slot is simply not
 * found.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace platform {

Mixer::VoiceId Mixer::Play(const AudioClipRef& clip, float volume, bool loop) {
  // Mix relies on no voice having an empty clip: a loop would rewind to 0 and read past the end.
  if (clip == nullptr || clip->samples.empty()) return 0;
  Voice* slot = nullptr;
  for (Voice& voice : voices_)
    if (voice.clip == nullptr) {
      slot = &voice;
      break;
    }
  if (slot == nullptr) {
    // Ids grow with age, so the smallest id among one-shots is the oldest sound.
    for (Voice& voice : voices_)
      if (!voice.loop && (slot == nullptr || voice.id < slot->id)) slot = &voice;
  }
  // All voices are looping, so none is given up.
  if (slot == nullptr) return 0;
  *slot = Voice{clip, 0, volume, loop, nextId_++};
  // After 4294967295 the counter wraps; 0 is skipped because it means no voice.
  if (nextId_ == 0) nextId_ = 1;
  return slot->id;
}

Mixer::Voice* Mixer::Find(VoiceId voice) {
  if (voice == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == voice && v.clip != nullptr) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId voice) const {
  return const_cast<Mixer*>(this)->Find(voice);
}

void Mixer::Stop(VoiceId voice) {
  if (Voice* v = Find(voice)) *v = Voice();
}

void Mixer::StopAll() { voices_.fill(Voice()); }

void Mixer::SetVolume(VoiceId voice, float volume) {
  if (Voice* v = Find(voice)) v->volume = volume;
}

bool Mixer::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

int Mixer::ActiveVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.clip != nullptr; }));
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  for (Voice& voice : voices_) {
    if (voice.clip == nullptr) continue;
    const std::vector<float>& samples = voice.clip->samples;
    const float gain = voice.volume * master_;
    for (int f = 0; f < frames; ++f) {
      if (voice.position >= samples.size()) {
        if (!voice.loop) break;
        // Rewinds within the buffer: a 3-sample loop over 5 frames plays samples 0, 1, 2, 0, 1.
        voice.position = 0;
      }
      const float s = samples[voice.position++] * gain;
      out[2 * f] += s;
      out[2 * f + 1] += s;
    }
    // Frees a one-shot in the same buffer that plays its last sample.
    if (!voice.loop && voice.position >= samples.size()) voice = Voice();
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
