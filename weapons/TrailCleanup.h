#pragma once
// Ends a smoke trail that its projectile left in the scene: once the trail has no parent, its
// particle system stops emitting, and the object is destroyed when its last puff has faded. While
// it rides on its projectile it does nothing.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class TrailCleanup : public platform::Behaviour {
 public:
  void Update() override {
    if (transform()->parent() != nullptr) return;
    auto* particles = GetComponent<platform::ParticleSystem>();
    if (particles == nullptr) return;
    if (particles->isPlaying()) particles->Stop();
    if (!particles->IsAlive()) platform::Destroy(gameObject());
  }
};

}  // namespace game
