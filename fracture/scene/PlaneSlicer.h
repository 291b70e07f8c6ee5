#pragma once
// A movable cutting plane for the sample scene. Its object shows the plane's mesh and carries a
// trigger volume. Q and E turn it about its own forward axis; Left Shift sweeps a box the size
// of its mesh forward through the scene and slices every object with a Slice component it meets
// along the plane (normal: the plane's up axis, through its position). Objects whose material is
// named "HighlightSlice..." show where the cut would go while they are inside the trigger volume
// ("CutPlaneOrigin" and "CutPlaneNormal" on the material; an infinite origin switches it off).

#include "platform/core/Component.h"

namespace fracture {

class PlaneSlicer : public platform::Component {
 public:
  /// Degrees turned per frame while Q or E is held.
  float RotationSensitivity = 1.0f;

  void Visit(platform::Visitor& v) override;
  void Update() override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  static constexpr const char* kHighlightPrefix = "HighlightSlice";

 private:
  void SliceWhatTheSweepMeets();
};

}  // namespace fracture
