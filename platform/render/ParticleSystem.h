#pragma once
// Billboard particles for explosions, smoke trails, confetti and coin bursts. Emission is a
// burst at start and/or a continuous rate; each particle gets a random lifetime, speed and
// direction within the settings and moves under gravity in world space. Size and colour blend
// from start to end over the particle's life. Simulated in Update with scaled time (a frozen
// game freezes its effects); the particle store is sized once from `maxParticles`.
// Randomness comes from the system's own generator, never the game's shared one, so effects do
// not change what the game rolls.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/render/Renderer.h"

namespace platform {

struct ParticleSettings {
  float duration = 1.0f;        ///< seconds of continuous emission per cycle
  bool looping = false;
  bool playOnAwake = true;
  int burstCount = 20;          ///< particles emitted at once when playing starts
  float rateOverTime = 0.0f;    ///< particles per second while playing
  int maxParticles = 200;
  Vector2 lifetime{0.6f, 1.2f};  ///< seconds, min and max
  Vector2 speed{2.0f, 6.0f};     ///< metres per second, min and max
  float coneAngle = 180.0f;      ///< degrees around the object's +y; 180 is every direction
  float gravity = 0.0f;          ///< multiples of 9.81 m/s² downwards
  float drag = 0.0f;             ///< per second, slows particles down
  float startSize = 1.0f, endSize = 2.0f;  ///< metres
  Vector4 startColor{1.0f, 0.8f, 0.3f, 1.0f};
  Vector4 endColor{0.3f, 0.3f, 0.3f, 0.0f};
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleShape shape = ParticleShape::Disc;

  void Visit(Visitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("burstCount", burstCount);
    v.Field("rateOverTime", rateOverTime);
    v.Field("maxParticles", maxParticles);
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("coneAngle", coneAngle);
    v.Field("gravity", gravity);
    v.Field("drag", drag);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("blend", blend);
    v.Field("shape", shape);
  }
};

class ParticleSystem : public Component {
 public:
  ParticleSettings settings;
  std::uint32_t seed = 1;

  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Emits `count` particles now (capped by maxParticles).
  void Emit(int count);
  void Clear() { particles_.clear(); }
  /// Advances the simulation by `dt` seconds (Update does it with the frame's scaled time).
  void Simulate(float dt);
  bool isPlaying() const { return playing_; }
  /// Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Appends the live particles' billboards to `out` (the renderer's queue).
  void CollectInstances(std::vector<ParticleInstance>& out) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Visit(Visitor& v) override {
    v.Field("settings", settings);
    v.Field("seed", seed);
    v.Operation("Play", [this] { Play(); });
    v.Operation("Stop", [this] { Stop(); });
  }

  static const std::vector<ParticleSystem*>& Active() { return active_; }
  static void ResetStatics() { active_.clear(); }

 private:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
  };
  float NextUnit();  ///< uniform in [0, 1)
  Vector3 RandomDirection();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitCarry_ = 0.0f;  ///< fraction of a particle owed by the rate
  std::uint32_t state_ = 1;
  static inline std::vector<ParticleSystem*> active_;
};

inline const bool kParticleSystemStatics = RegisterStatics("ParticleSystem", &ParticleSystem::ResetStatics);

}  // namespace platform
