#pragma once
// A perspective camera at its object's pose (looking along +z). The engine draws through the
// main camera: the active camera on the object named "Main Camera", or else the first enabled
// one.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"

namespace platform {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  /// Window pixel (y up) of a world point; z is the distance in front of the camera (negative
  /// behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// World-space ray direction through a window pixel (y up).
  Vector3 ScreenPointToDirection(const Vector2& pixel) const;

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
  }

  static Camera* main();
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<Camera*> active_;
};

inline const bool kCameraStatics = RegisterStatics("Camera", &Camera::ResetStatics);

}  // namespace platform
