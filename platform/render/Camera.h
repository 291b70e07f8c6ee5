#pragma once
// A perspective camera at its object's pose (looking along +z).
//
// Two cameras matter to the engine. The main camera (`main()`) is the one game code aims with:
// the active camera on the object named "Main Camera", or else the first enabled one. The view
// camera (`view()`) is the one the renderer draws through: the active and enabled camera of the
// highest `depth`; at equal depth the main camera, or else the first enabled. So a camera of
// higher depth (a rocket's follow camera) takes over the view while it is active, and the view
// returns to the next one when it is deactivated or destroyed, while aiming keeps the main
// camera.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"

namespace platform {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  ///< the active camera of highest depth is drawn (see view())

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
    v.Field("depth", depth);
  }

  static Camera* main();
  static Camera* view();
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<Camera*> active_;
};

inline const bool kCameraStatics = RegisterStatics("Camera", &Camera::ResetStatics);

}  // namespace platform
