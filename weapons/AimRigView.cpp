#include "weapons/AimRigView.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Vector2;
using platform::Vector3;

namespace {

// Degrees; y up, z forward: yaw turns about y from +z toward +x, pitch is positive downward as
// the camera's Euler x is.
float YawOf(const Vector3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float PitchOf(const Vector3& d) { return glm::degrees(std::asin(std::clamp(-d.y, -1.0f, 1.0f))); }

float WrapDegrees(float angle) {
  while (angle > 180.0f) angle -= 360.0f;
  while (angle < -180.0f) angle += 360.0f;
  return angle;
}

}  // namespace

AimRigView AimRigView::Find() {
  AimRigView rig;
  rig.camera = platform::GameObject::FindWithTag("MainCamera");
  if (rig.camera == nullptr) return rig;
  rig.aim = rig.camera->GetComponent<MoveCam>();
  rig.marker = rig.camera->GetComponentInParent<RaycastAndMoveSphere>();
  return rig;
}

Vector3 AimRigView::AimDirection() const {
  return platform::Euler({marker->verticalRotation, 0.0f, 0.0f}) * camera->transform()->forward();
}

Vector2 AimRigView::DragToward(const Vector3& point) const {
  const Vector3 ray = AimDirection();
  const Vector3 wanted = glm::normalize(point - camera->transform()->position());
  const float s = aim->SensitivityAdjust;
  return {s * WrapDegrees(YawOf(wanted) - YawOf(ray)), -s * (PitchOf(wanted) - PitchOf(ray))};
}

}  // namespace game
