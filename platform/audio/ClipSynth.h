#pragma once
// The game's sounds, generated at start so no sound files ship: an explosion, a rocket launch, a
// button click and a coin pickup. Each is deterministic (its own noise generator, never the
// game's shared random stream, which replays depend on).

#include "platform/audio/AudioClip.h"

namespace platform::clips {

AudioClipRef Explosion();  ///< ~1.2 s low rumble: filtered noise with a fast attack
AudioClipRef Launch();     ///< ~0.6 s whoosh: noise with a rising band and a short thump
AudioClipRef Click();      ///< ~40 ms tick
AudioClipRef Coin();       ///< ~0.25 s two-note chime
/// A plain sine tone; tests and tools use it as a known signal.
AudioClipRef Tone(float frequency, float seconds, float amplitude);

}  // namespace platform::clips
