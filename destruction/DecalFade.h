#pragma once
// Ends a floor crack by its own means: the decal on its object stays as it is for `holdSeconds`
// of game time, then fades out over `fadeSeconds` and the object is destroyed.

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/GroundDecal.h"

namespace game {

class DecalFade : public platform::Behaviour {
 public:
  float holdSeconds = 6.0f;
  float fadeSeconds = 2.0f;

  void Update() override {
    auto* decal = GetComponent<platform::GroundDecal>();
    if (decal == nullptr) return;
    if (age_ == 0.0f) startAlpha_ = decal->color.a;
    age_ += platform::Time::deltaTime;
    const float fade = fadeSeconds > 0.0f ? (age_ - holdSeconds) / fadeSeconds : 1.0f;
    if (fade <= 0.0f) return;
    decal->color.a = startAlpha_ * (1.0f - std::min(fade, 1.0f));
    if (fade >= 1.0f) platform::Destroy(gameObject());
  }
  void Visit(platform::Visitor& v) override {
    v.Field("holdSeconds", holdSeconds);
    v.Field("fadeSeconds", fadeSeconds);
  }

 private:
  float age_ = 0.0f;
  float startAlpha_ = 1.0f;
};

}  // namespace game
