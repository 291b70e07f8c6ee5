#pragma once
// Rolling resistance: a round piece resting on something slows its roll and comes to rest, as
// rubble does, instead of rolling on for ever across a flat floor.
//
// A real ball or log rolls against a small hill of the surfaces' own give: the push that holds
// it up acts a little ahead of its lowest point, which makes a torque against the roll. The
// step's contacts leave no such offset, so after each step every loaded contact of a round
// collider (a sphere or a capsule) takes back an angular impulse of
//
//     rolling resistance × round radius × normal impulse of the step
//
// against the two bodies' relative roll (their relative turn rate about axes in the contact
// plane), never more than stops that roll. The rolling resistance is the pair's average of its
// two colliders' values (a share of the radius, no unit); the round radius is the sum of both
// sides' (0 for flat-faced shapes: boxes and hulls). So:
// - a capsule rolling on flat ground slows by about g · resistance / 1.5 (2 m/s stops in about
//   1.5 s at 0.2), and stays put on a slope of less than about atan(resistance);
// - a body in flight has no loaded contact and keeps its spin; a box or hull on a box or hull is
//   untouched; spin about the contact normal and sliding are left to friction.
//
// It reads the manifolds the step left and changes angular velocities only, in place: no
// allocation, one pass over the manifolds.

#include <btBulletDynamicsCommon.h>

namespace platform {

/// The radius of a shape's round surface where it rolls: a sphere's or capsule's radius, 0 for
/// every shape with flat faces.
btScalar RoundRadius(const btCollisionShape& shape);

/// Applies the rule to every manifold of `dispatcher` that holds an awake dynamic body. Each
/// shape in a manifold must carry its ContactDispatcher::Surface (or none: then it neither rolls
/// nor resists).
void ApplyRollingResistance(btDispatcher& dispatcher);

}  // namespace platform
