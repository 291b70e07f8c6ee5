#pragma once
// Two-bone inverse kinematics on a chain of three transforms (upper, middle, end): turns the
// upper and middle bones so that the end reaches `target`, bending in the plane the chain bends
// in now (or, for a straight chain, toward `bendHint`). A target out of reach gets the chain
// stretched toward it; one closer than the two bones allow gets it folded as far as it goes.

#include "platform/math/Math.h"

namespace platform {

class Transform;

void SolveTwoBoneIK(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                    const Vector3& bendHint);

/// The smallest rotation that turns direction `from` into direction `to` (both non-zero).
Quaternion RotationBetween(const Vector3& from, const Vector3& to);

}  // namespace platform
