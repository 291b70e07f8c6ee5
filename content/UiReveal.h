#pragma once
// The opening of a panel part: each time the object is enabled, its images and labels (its own
// and its children's) fade in from clear while the element slides up into place. It stands in for
// the panel's opening clip until the animator plays it; the end state is exactly the built look,
// and a part disabled halfway is restored to it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class Image;
class TextLabel;
class RectTransform;
}  // namespace platform

namespace game::content {

class UiReveal : public platform::Behaviour {
 public:
  float duration = 0.25f;  ///< scaled seconds
  float slide = 40.0f;     ///< canvas units it rises by

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Visit(platform::Visitor& v) override {
    v.Field("duration", duration);
    v.Field("slide", slide);
  }

 private:
  void Apply(float t);
  void Collect();

  std::vector<platform::Image*> images_;
  std::vector<float> imageAlpha_;
  std::vector<platform::TextLabel*> labels_;
  std::vector<float> labelAlpha_;
  platform::RectTransform* rect_ = nullptr;
  platform::Vector2 restPosition_{0.0f};
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

}  // namespace game::content
