#pragma once
// The audio service: once per frame, in windowed and headless runs alike, it hands the
// listener volume to the device's mix, so a sound setting changed during a frame is heard from
// the next audio buffer on.

#include "platform/audio/AudioDevice.h"
#include "platform/core/EngineService.h"

namespace platform {

class AudioSystem final : public EngineService {
 public:
  explicit AudioSystem(AudioDevice& device) : device_(device) {}
  void EndOfFrame() override { device_.Update(); }

 private:
  AudioDevice& device_;
};

}  // namespace platform
