// The quick box-apart test that lets the world skip exact contact tests.
#include "platform/physics/BoxSeparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/physics/BulletMath.h"
#include "platform/physics/TightHull.h"

namespace platform {
namespace {

// Takes half extents, so a half of 0.5 makes a unit cube; the angles are Euler degrees.
OrientedBox Box(const Vector3& position, const Vector3& eulerDegrees, const Vector3& half) {
  return {ToBt(Pose{position, Euler(eulerDegrees)}), btVector3(0, 0, 0), ToBt(half)};
}

// Asks each case in both orders, because the answer must not depend on which box is named first.
TEST(BoxSeparation, ApartOnlyWhenSomeAxisLeavesMoreThanTheGap) {
  const OrientedBox unit = Box(Vector3(0.0f), Vector3(0.0f), Vector3(0.5f));
  // Turned 45 degrees about z and about y, two unit cubes meet edge to edge: the z edge of one
  // crosses the y edge of the other at x = 0.707 and 1.414 + d - 0.707, and only the cross
  // product of the two edges (the x axis) can separate them.
  const OrientedBox turnedZ = Box(Vector3(0.0f), Vector3(0, 0, 45), Vector3(0.5f));
  // A unit cube turned 45 degrees reaches half its face diagonal, 0.707, towards the other. With
  // the middles 1.41421 + d apart, d is what is left between the two edges, and a negative d makes
  // them cross.
  const auto turnedY = [](float d) { return Box(Vector3(1.41421f + d, 0, 0), Vector3(0, 45, 0), Vector3(0.5f)); };
  struct Case {
    const char* what;
    OrientedBox a, b;
    float gap;
    bool apart;
  };
  // The gap is a limit to exceed, not only a touching test: with middles 1.2 apart and halves of
  // 0.5 each, 0.2 is left along x, which is more than 0.1 (apart) but less than 0.3 (not apart).
  const Case cases[] = {
      {"overlapping", unit, Box(Vector3(0.8f, 0, 0), Vector3(0.0f), Vector3(0.5f)), 0.0f, false},
      {"face gap 0.2 beyond a gap of 0.1", unit, Box(Vector3(1.2f, 0, 0), Vector3(0.0f), Vector3(0.5f)), 0.1f, true},
      {"face gap 0.2 within a gap of 0.3", unit, Box(Vector3(1.2f, 0, 0), Vector3(0.0f), Vector3(0.5f)), 0.3f, false},
      {"apart along the turned box's own face normal", unit,
       Box(Vector3(1.3f, 0.2f, 0), Vector3(0, 0, 45), Vector3(0.5f, 0.1f, 0.5f)), 0.0f, true},
      {"edges 0.05 apart", turnedZ, turnedY(0.05f), 0.0f, true},
      {"edges 0.05 apart within a gap of 0.1", turnedZ, turnedY(0.05f), 0.1f, false},
      {"edges crossing", turnedZ, turnedY(-0.05f), 0.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxesApart(c.a, c.b, c.gap), c.apart) << c.what;
    EXPECT_EQ(BoxesApart(c.b, c.a, c.gap), c.apart) << c.what << ", swapped";
  }
}

// Bullet's own nearest distance between two shapes, when below `threshold` (else a large value).
float NearestDistance(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b, float threshold) {
  // Bullet reports contact points one at a time, so the callback keeps the smallest distance. If
  // none is reported, the distance stays at 1e9, which callers read as farther than the threshold.
  struct Nearest : btCollisionWorld::ContactResultCallback {
    float distance = 1e9f;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      distance = std::min(distance, float(p.getDistance()));
      return 0;
    }
  } nearest;
  // Has to be set before the query: the default threshold is zero, and pairs that are close but
  // not touching would then go unreported. The objects need not be added to the world, since
  // contactPairTest takes them directly.
  nearest.m_closestDistanceThreshold = threshold;
  world.contactPairTest(&a, &b, nearest);
  return nearest.distance;
}

// Member order matters: the dispatcher and the world keep pointers to the members above them, and
// destruction in reverse order takes the world down first.
struct Oracle {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

// Against Bullet's closest points: the quick tests may miss a separation but never call shapes
// apart that come within the gap.
TEST(BoxSeparation, NeverApartWhenBulletFindsBoxesWithinTheGap) {
  Oracle oracle;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-1.5f, 1.5f), turn(-180.0f, 180.0f), size(0.1f, 0.8f);
  constexpr float kGap = 0.05f;
  int apart = 0;
  for (int i = 0; i < 400; ++i) {
    const OrientedBox a = Box(Vector3(0.0f), Vector3(turn(random), turn(random), turn(random)),
                              Vector3(size(random), size(random), size(random)));
    const OrientedBox b = Box(Vector3(place(random), place(random), place(random)),
                              Vector3(turn(random), turn(random), turn(random)),
                              Vector3(size(random), size(random), size(random)));
    btBoxShape shapeA(a.half), shapeB(b.half);
    // A btBoxShape keeps its outer size when its margin changes. At zero margin Bullet measures
    // the same sharp-cornered box that BoxesApart is given.
    shapeA.setMargin(0);
    shapeB.setMargin(0);
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(&shapeA);
    objectA.setWorldTransform(a.frame);
    objectB.setCollisionShape(&shapeB);
    objectB.setWorldTransform(b.frame);
    const bool saysApart = BoxesApart(a, b, kGap);
    apart += saysApart;
    if (saysApart) {
      // Only "apart" answers are checked, since "not apart" is allowed to be overcautious. A true
      // distance of 0.03 would fail here, while a pair Bullet finds nothing for comes back as 1e9
      // and passes; 1e-4 absorbs rounding.
      EXPECT_GT(NearestDistance(oracle.world, objectA, objectB, kGap), kGap - 1e-4f) << "pair " << i;
    }
  }
  // Without this count, a BoxesApart that returned false for everything would pass the loop above.
  EXPECT_GT(apart, 100) << "the test separates a fair share of the pairs";
}

TEST(BoxSeparation, ConvexShapesNeverApartAlongAnAxisWhenBulletFindsThemWithinTheGap) {
  Oracle oracle;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-1.2f, 1.2f), turn(-180.0f, 180.0f), unit(-0.5f, 0.5f);
  constexpr float kGap = 0.02f;
  int apart = 0;
  for (int i = 0; i < 300; ++i) {
    TightHull hullA;  // mesh colliders' own hull, against the library's plain one
    btConvexHullShape hullB;
    for (int p = 0; p < 12; ++p) {
      // Passing false puts off the local bounds update, so recalcLocalAabb has to run once after
      // the last point.
      hullA.addPoint(btVector3(unit(random), unit(random), unit(random)), false);
      hullB.addPoint(btVector3(unit(random), unit(random), unit(random)), false);
    }
    hullA.recalcLocalAabb();
    hullA.Seal();
    hullB.recalcLocalAabb();
    btSphereShape ball(0.3f);
    btCapsuleShape capsule(0.15f, 0.6f);
    btBoxShape box(btVector3(0.3f, 0.2f, 0.4f));
    btCollisionShape* others[] = {&hullB, &ball, &capsule, &box};
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(&hullA);
    // Cycles through the four partner shapes, 75 pairs each.
    objectB.setCollisionShape(others[i % 4]);
    objectA.setWorldTransform(ToBt(Pose{Vector3(0.0f), Euler(Vector3(turn(random), turn(random), turn(random)))}));
    const Vector3 where(place(random), place(random), place(random));
    objectB.setWorldTransform(ToBt(Pose{where, Euler(Vector3(turn(random), turn(random), turn(random)))}));
    // The line between the middles, and a skewed one.
    for (const Vector3& axis : {where, where + Vector3(unit(random), unit(random), unit(random))}) {
      // Neither axis is of unit length, while the gap is a distance in world units, so the answer
      // must hold whatever the axis length.
      const bool saysApart = ConvexApartAlong(objectA, objectB, ToBt(axis), kGap);
      apart += saysApart;
      if (saysApart) {
        EXPECT_GT(NearestDistance(oracle.world, objectA, objectB, kGap), kGap - 1e-4f) << "pair " << i;
      }
    }
  }
  EXPECT_GT(apart, 100) << "the test separates a fair share of the pairs";
  // The two compounds stand 5 apart along the tested axis with a gap of 0, yet the answer must be
  // false. False therefore means "not shown to be apart", never "touching".
  btCompoundShape compound;
  btCollisionObject whole, other;
  whole.setCollisionShape(&compound);
  other.setCollisionShape(&compound);
  other.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 0, 0)));
  EXPECT_FALSE(ConvexApartAlong(whole, other, btVector3(1, 0, 0), 0)) << "not convex: cannot tell";
}

}  // namespace
}  // namespace platform
