#pragma once
// The sample scene's stand-in for an explosion: fragments made by the fracture component are
// kinematic until something hands them to physics, so when a fracture completes this releases
// every kinematic body tagged "Fragment" within `radius` of the point that triggered it and
// pushes it away from there.

#include "fracture/scene/Fracture.h"

namespace fracture::demo {

struct BlastSettings {
  float force = 600.0f;
  float radius = 3.0f;
  float upwardsModifier = 0.4f;
};

/// Adds the listeners to `fracture` (copies made for refractures keep them).
void AddFragmentBlast(Fracture& fracture, const BlastSettings& settings = {});

/// Releases and pushes the fragments around `point` now.
void BlastFragments(const platform::Vector3& point, const BlastSettings& settings);

}  // namespace fracture::demo
