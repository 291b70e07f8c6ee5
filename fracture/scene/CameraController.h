#pragma once
// The free-flying camera of the sample scene. It sits on a child of the body that moves (which
// carries a rigid body): the mouse turns the body about its up axis and pitches the camera
// (clamped to [-80, 80] degrees, ignored for the first half second), and W, A, S, D push the body
// forward, left, back and right with `acceleration`, its horizontal speed held to `maxSpeed`.
// While it is enabled the mouse is in relative mode (the cursor hidden and held).

#include "platform/core/Component.h"

namespace fracture {

class CameraController : public platform::Component {
 public:
  float acceleration = 100.0f;
  float maxSpeed = 5.0f;
  /// Degrees per unit of mouse axis.
  float mouseSensitivity = 5.0f;
  float startTime = 0.0f;
  float elapsedTime = 0.0f;

  static constexpr float kMaxPitch = 80.0f;
  static constexpr float kMouseDelay = 0.5f;

  void Visit(platform::Visitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace fracture
