#pragma once
// Colours a settings toggle by the stored setting it switches: the "on" colour while the key reads
// 0 (the setting is on), the "off" colour while it reads 1, unchanged for any other value.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"

namespace game::content {

class SettingToggleTint : public platform::Behaviour {
 public:
  std::string key;  ///< "SoundsOff" or "Haptic": 0 on, 1 off
  platform::Ref<platform::Image> image;
  platform::Vector4 onColour{0.2f, 0.72f, 0.3f, 1.0f};
  platform::Vector4 offColour{0.45f, 0.45f, 0.5f, 1.0f};

  void Update() override;
  void Visit(platform::Visitor& v) override {
    v.Field("key", key);
    v.Field("image", image);
    v.Field("onColour", onColour);
    v.Field("offColour", offColour);
  }
};

}  // namespace game::content
