/*
 * Spawns particles at the object's position, moves them in world space and drops each one when its
 * lifetime runs out. Update hands the frame time to Simulate, which ages and removes old particles
 * first, then passes the continuous rate and repeat bursts to Emit. Lifetime, speed and direction
 * all draw from the one generator in state_, so the order of draws decides what a seed produces.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

void ParticleSystem::Awake() {
  // Zero would stay zero through every shift and xor in NextUnit, so it becomes 1. This precedes
  // Play, whose burst already draws numbers.
  state_ = seed != 0 ? seed : 1;
  particles_.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (std::find(active_.begin(), active_.end(), this) == active_.end()) active_.push_back(this);
}

void ParticleSystem::OnDisable() { std::erase(active_, this); }

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  emitCarry_ = 0.0f;
  Emit(settings.burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

float ParticleSystem::NextUnit() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
  // 1.
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

Vector3 ParticleSystem::RandomDirection() {
  // Uniform over the spherical cap of half-angle coneAngle around +y.
  const float cosMax = std::cos(glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f)));
  // Equal steps in cosine cover equal areas of the sphere; uniform angles would crowd the pole. At
  // coneAngle 90, cosTheta runs from 1 down towards 0.
  const float cosTheta = 1.0f - NextUnit() * (1.0f - cosMax);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = NextUnit() * 6.2831853f;
  const Vector3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  return transform()->rotation() * local;
}

void ParticleSystem::Emit(int count) {
  const auto capacity = static_cast<size_t>(std::max(settings.maxParticles, 0));
  if (particles_.capacity() < capacity) particles_.reserve(capacity);
  const Vector3 origin = transform()->position();
  for (int i = 0; i < count && particles_.size() < capacity; ++i) {
    const float lifetime = settings.lifetime.x + (settings.lifetime.y - settings.lifetime.x) * NextUnit();
    const float speed = settings.speed.x + (settings.speed.y - settings.speed.x) * NextUnit();
    // The lower bound on lifetime keeps the division in CollectInstances away from zero.
    particles_.push_back({origin, RandomDirection() * speed, 0.0f, std::max(lifetime, 1e-3f)});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  const Vector3 gravity(0.0f, -9.81f * settings.gravity, 0.0f);
  // Without the floor, drag 3 over 0.5 s would give -0.5 and reverse the velocity.
  const float damping = std::max(0.0f, 1.0f - settings.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * damping;
    p.position += p.velocity * dt;
  }
  // Removal comes before emission so that expired particles free their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  playTime_ += dt;
  emitCarry_ += settings.rateOverTime * dt;
  // A rate of 30 over 0.05 s owes 1.5: one is emitted now and 0.5 carries over. Particles refused
  // by the cap are not owed later.
  const int due = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(due);
  Emit(due);
  if (playTime_ >= settings.duration) {
    if (settings.looping) {
      playTime_ = 0.0f;
      Emit(settings.burstCount);
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::CollectInstances(std::vector<ParticleInstance>& out) const {
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    out.push_back({p.position, settings.startSize + (settings.endSize - settings.startSize) * t,
                   glm::mix(settings.startColor, settings.endColor, t)});
  }
}

}  // namespace platform
