#pragma once
// The sample scene's stand-in for an explosion: fragments made by the fracture component are
// kinematic until something hands them to physics, so when a fracture completes this releases
// every kinematic body tagged "Fragment" within `radius` of the point that triggered it and
// pushes it away from there. The push is a change of velocity, the same for light and heavy
// pieces, so the smallest chips do not shoot off through the floor.

#include "fracture/scene/Fracture.h"

namespace fracture::demo {

struct BlastSettings {
  float speed = 5.0f;    ///< m/s given to a piece at the point, falling to 0 at `radius`
  float radius = 3.0f;
  float upwards = 0.4f;  ///< share of the push that goes straight up
};

/// Adds the listeners to `fracture` (copies made for refractures keep them).
void AddFragmentBlast(Fracture& fracture, const BlastSettings& settings = {});

/// Releases and pushes the fragments around `point` now.
void BlastFragments(const platform::Vector3& point, const BlastSettings& settings);

}  // namespace fracture::demo
