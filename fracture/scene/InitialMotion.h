#pragma once
// The velocities a fragment starts with. A template object is outside the physics world, so its
// body cannot hold a velocity; the slice component puts the source's velocities here and the
// fragmenter hands them to each new fragment's body, then removes this component.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace fracture {

class InitialMotion : public platform::Component {
 public:
  platform::Vector3 velocity{0.0f};
  platform::Vector3 angularVelocity{0.0f};

  void Visit(platform::Visitor& v) override {
    v.Field("velocity", velocity);
    v.Field("angularVelocity", angularVelocity);
  }
};

}  // namespace fracture
