#pragma once
// The ear of the scene. Its volume scales everything the mixer plays: 1 is full volume, 0 is
// silence (the sound setting switches between the two).

#include "platform/core/StaticsRegistry.h"

namespace platform {

class AudioListener {
 public:
  static inline float volume = 1.0f;  ///< 0..1, applied to the mix at the next audio update
  static void ResetStatics() { volume = 1.0f; }
};

inline const bool kAudioListenerStatics = RegisterStatics("AudioListener", &AudioListener::ResetStatics);

}  // namespace platform
