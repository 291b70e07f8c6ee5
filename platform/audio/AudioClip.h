#pragma once
// A sound: mono float samples at the mixer's rate.

#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kAudioSampleRate = 48000;

struct AudioClip {
  std::string name;
  std::vector<float> samples;  ///< mono, -1..1, at kAudioSampleRate

  float Length() const { return static_cast<float>(samples.size()) / kAudioSampleRate; }  ///< s
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
