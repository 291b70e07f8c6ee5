/*
 * Turns mouse movement into rotation once per frame and held keys into forces on the physics step.
 * Yaw goes to the parent transform and pitch to this one, so the movement directions, taken from
 * the parent, do not tilt when the camera looks up or down. Start must record the time before
 * Update can measure the delay that holds back mouse look.
 */
#include "fracture/scene/CameraController.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace fracture {

void CameraController::Visit(platform::Visitor& v) {
  v.Field("acceleration", acceleration);
  v.Field("maxSpeed", maxSpeed);
  v.Field("mouseSensitivity", mouseSensitivity);
  v.Field("startTime", startTime);
  v.Field("elapsedTime", elapsedTime);
}

void CameraController::OnEnable() { platform::Input::SetRelativeMouseMode(true); }
void CameraController::OnDisable() { platform::Input::SetRelativeMouseMode(false); }

void CameraController::Start() { startTime = platform::Time::time; }

void CameraController::Update() {
  const float mouseX = platform::Input::Axis(platform::MouseAxis::X);
  const float mouseY = platform::Input::Axis(platform::MouseAxis::Y);
  // Once past the delay, elapsedTime is no longer updated. With startTime 2.0, a frame at 2.6
  // stores 0.6 but still returns; the next frame is the first to rotate.
  if (!(elapsedTime > kMouseDelay)) {
    elapsedTime = platform::Time::time - startTime;
    return;
  }
  if (platform::Transform* body = transform()->parent())
    body->Rotate(platform::kUp, mouseX * mouseSensitivity, platform::Space::Self);
  float pitch = transform()->eulerAngles().x;
  // Angles past 180 become negative before clamping: 350 becomes -10, whereas clamping 350
  // directly would snap the view to 80.
  if (pitch > 180.0f) pitch -= 360.0f;
  pitch = std::clamp(pitch - mouseY * mouseSensitivity, -kMaxPitch, kMaxPitch);
  transform()->SetLocalEulerAngles(platform::Vector3(pitch, 0.0f, 0.0f));
}

void CameraController::FixedUpdate() {
  platform::Transform* parent = transform()->parent();
  if (parent == nullptr) return;
  auto* body = parent->gameObject()->GetComponent<platform::Rigidbody>();
  if (body == nullptr) return;
  const auto push = [&](platform::Key key, const platform::Vector3& direction) {
    if (platform::Input::KeyHeld(key)) body->AddForce(direction * acceleration, platform::ForceMode::Acceleration);
  };
  push(platform::Key::W, parent->forward());
  push(platform::Key::A, -parent->right());
  push(platform::Key::S, -parent->forward());
  push(platform::Key::D, parent->right());
  const platform::Vector3 velocity = body->velocity();
  const platform::Vector2 horizontal(velocity.x, velocity.z);
  const float speed = glm::length(horizontal);
  // Only x and z are scaled, so falling or rising speed is untouched. With maxSpeed 5, velocity
  // (6, 2, 8) has horizontal speed 10 and becomes (3, 2, 4).
  if (speed > maxSpeed) {
    const platform::Vector2 held = horizontal * (maxSpeed / speed);
    body->SetVelocity(platform::Vector3(held.x, velocity.y, held.y));
  }
}

}  // namespace fracture
