#pragma once
// The closest points of two convex shapes' cores (hulls without their rounding margin, boxes
// shrunk by theirs), by the simplex walk over their difference.
//
// Written for the small hulls of rubble and for boxes, whose extreme points are found by a
// plain pass over a few corners; the library's general walk reaches them through several
// calls per step of the walk, which made it the larger part of a rubble pair's contact test.

#include <btBulletDynamicsCommon.h>

namespace platform {

/// The corners of the simplex a walk ended on, by the shapes' own point numbers (a box's corners
/// by the signs of their coordinates): at the next step the pair has barely moved, and a walk
/// that starts from them is most often done at once.
struct CoreCorners {
  int count = 0;
  int a[4] = {0, 0, 0, 0};
  int b[4] = {0, 0, 0, 0};
};

struct CoreDistance {
  /// False when the cores overlap or touch (or the walk cannot tell): measure penetration then.
  bool separated = false;
  btVector3 onA{0, 0, 0};  ///< world, on the first core
  btVector3 onB{0, 0, 0};  ///< world, on the second core
  /// Where the walk ended, in the first shape's space: a good start for the next walk.
  btVector3 direction{1, 0, 0};
  /// The corners the walk ended on; none when the cores overlap.
  CoreCorners corners;
};

/// Both shapes must be hulls or boxes. The walk starts from `warm` (the previous result's
/// corners for the same two shapes) when it has any, else along `start`, a direction in the first
/// shape's space (for example the previous result's `direction`). Once the cores are known to lie
/// further apart than `farEnough`, the walk stops early: the points it then gives are that far
/// apart or more, but not the closest.
CoreDistance FindCoreDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                              const btTransform& poseB, const btVector3& start, btScalar farEnough = BT_LARGE_FLOAT,
                              const CoreCorners& warm = CoreCorners{});

}  // namespace platform
