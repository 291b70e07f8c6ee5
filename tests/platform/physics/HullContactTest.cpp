// The hull contact test against the general convex test it stands in for.
#include "platform/physics/HullContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "AlgorithmPass.h"
#include "platform/physics/TightHull.h"

namespace platform {
namespace {

struct Contact {
  bool found = false;
  float distance = 0.0f;
  btVector3 normal{0, 0, 0};  // on the second shape, towards the first
  btVector3 pointOnB{0, 0, 0};
};

class HullContactTest : public ::testing::Test {
 protected:
  // One pass of `algorithm` between the two objects; the deepest point of its manifold.
  Contact Run(btCollisionAlgorithm& algorithm, btCollisionObject& a, btCollisionObject& b) {
    const btManifoldArray manifolds = testing::RunAlgorithmPass(algorithm, a, b, dispatchInfo_);
    Contact deepest;
    for (int m = 0; m < manifolds.size(); ++m) {
      for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) {
        const btManifoldPoint& p = manifolds[m]->getContactPoint(i);
        if (deepest.found && p.getDistance() >= deepest.distance) continue;
        const bool swapped = manifolds[m]->getBody0() != &a;
        deepest = {true, p.getDistance(), swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB,
                   swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB()};
      }
    }
    return deepest;
  }

  // The contact both algorithms find between fresh pairs of the two objects.
  std::pair<Contact, Contact> Compare(btCollisionObject& a, btCollisionObject& b) {
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo info(&dispatcher_, 0);
    info.m_manifold = nullptr;  // each algorithm makes its own
    HullContactAlgorithm::CreateFunc ours;
    btCollisionAlgorithm* mine = ours.CreateCollisionAlgorithm(info, &wa, &wb);
    btCollisionAlgorithm* general =
        configuration_.getCollisionAlgorithmCreateFunc(a.getCollisionShape()->getShapeType(),
                                                       b.getCollisionShape()->getShapeType())
            ->CreateCollisionAlgorithm(info, &wa, &wb);
    const std::pair<Contact, Contact> found(Run(*mine, a, b), Run(*general, a, b));
    for (btCollisionAlgorithm* algorithm : {mine, general}) {
      algorithm->~btCollisionAlgorithm();
      dispatcher_.freeCollisionAlgorithm(algorithm);
    }
    return found;
  }

  // Moves b along `direction` from a until the general test finds them just touching, then by
  // `offset` further (apart when positive).
  void PlaceNearTouching(btCollisionObject& a, btCollisionObject& b, const btVector3& direction, float offset) {
    btTransform pose = b.getWorldTransform();
    float overlapping = 0.0f, apart = 3.0f;
    for (int step = 0; step < 30; ++step) {
      const float middle = 0.5f * (overlapping + apart);
      pose.setOrigin(direction * middle);
      b.setWorldTransform(pose);
      const Contact general = Compare(a, b).second;
      (general.found && general.distance < 0.0f ? overlapping : apart) = middle;
    }
    pose.setOrigin(direction * (apart + offset));
    b.setWorldTransform(pose);
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDispatcherInfo dispatchInfo_;
};

// How far the object's shape, rounded by its margin, reaches along the world direction.
float Reach(const btCollisionObject& object, const btVector3& direction) {
  const auto* shape = static_cast<const btConvexShape*>(object.getCollisionShape());
  const btTransform& pose = object.getWorldTransform();
  const btVector3 core = shape->localGetSupportingVertexWithoutMargin(direction * pose.getBasis());
  return direction.dot(pose * core) + shape->getMargin() * direction.length();
}

// Mesh colliders build their own hull shape; the plain one must work as well.
std::unique_ptr<btConvexHullShape> RandomHull(std::mt19937& random, bool ours) {
  std::uniform_real_distribution<float> axis(0.2f, 0.8f), unit(-1.0f, 1.0f);
  const btVector3 radii(axis(random), axis(random), axis(random));
  std::unique_ptr<btConvexHullShape> hull = ours ? std::make_unique<TightHull>() : std::make_unique<btConvexHullShape>();
  const int count = 8 + int(random() % 20);
  for (int i = 0; i < count; ++i) {
    btVector3 d(unit(random), unit(random), unit(random));
    if (d.length2() < 1e-4f) d = btVector3(1, 0, 0);
    hull->addPoint(d.normalized() * radii, false);
  }
  hull->recalcLocalAabb();
  if (ours) static_cast<TightHull&>(*hull).Seal();
  return hull;
}

btTransform RandomPose(std::mt19937& random, const btVector3& origin) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  btQuaternion turn(unit(random), unit(random), unit(random), unit(random) + 1.5f);
  return btTransform(turn.normalized(), origin);
}

// Random hulls against hulls and boxes, from well apart to deeply overlapping: wherever the
// general test finds a point, this one finds the same distance and direction, and neither finds
// one that the other misses except right at the distance where points start to be kept.
TEST_F(HullContactTest, AgreesWithTheGeneralConvexTest) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), reach(0.0f, 1.8f), shallow(-0.03f, 0.012f);
  btBoxShape box(btVector3(0.5f, 0.3f, 0.4f));
  int compared = 0, penetrating = 0, near = 0;
  for (int i = 0; i < 600; ++i) {
    const std::unique_ptr<btConvexHullShape> hullA = RandomHull(random, i % 4 < 2), hullB = RandomHull(random, i % 4 != 1);
    btCollisionObject a, b;
    a.setCollisionShape(hullA.get());
    b.setCollisionShape(i % 3 == 0 ? static_cast<btCollisionShape*>(&box) : hullB.get());
    a.setWorldTransform(RandomPose(random, btVector3(0, 0, 0)));
    btVector3 direction(unit(random), unit(random), unit(random));
    if (direction.length2() < 1e-4f) direction = btVector3(0, 1, 0);
    b.setWorldTransform(RandomPose(random, direction.normalized() * reach(random)));
    // Every other pair is moved to just touching, then a little apart or into each other, as
    // resting pieces are.
    if (i % 2 == 0) PlaceNearTouching(a, b, direction.normalized(), shallow(random));

    const auto [mine, general] = Compare(a, b);
    if (mine.found != general.found) {
      // Only at the edge of the keeping distance may one just keep a point the other drops.
      const float edge = std::max(mine.distance, general.distance);
      EXPECT_GT(edge, 0.0f) << "case " << i << ": one finds an overlap the other misses";
      continue;
    }
    if (!mine.found) continue;
    ++compared;
    penetrating += general.distance < -0.05f;
    near += general.distance > -0.05f;
    EXPECT_NEAR(mine.distance, general.distance, 2e-3f + 0.01f * std::abs(general.distance)) << "case " << i;
    // Deep overlaps are measured by expanding polytopes on both sides, which settle on
    // directions a degree or so apart.
    const float agreement = general.distance < 0.0f ? 0.98f : 0.995f;
    EXPECT_GT(mine.normal.dot(general.normal), agreement) << "case " << i << " at distance " << general.distance;
    // Where faces touch, any point of the common face will do; but it lies on b's rounded
    // surface, as far out along the normal as b reaches.
    EXPECT_NEAR(mine.normal.dot(mine.pointOnB), Reach(b, mine.normal), 2e-3f) << "case " << i;
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(penetrating, 50);
  EXPECT_GT(near, 200);
}

// A face lying on a face, just apart or just in: the first test gives the corners of the common
// patch, so the points' middle is the patch's middle, where the library's own box test (which
// clips the two faces, and reports overlaps only) puts it too.
TEST_F(HullContactTest, FirstFaceTouchGivesThePatchAroundItsMiddle) {
  TightHull cube;
  for (int corner = 0; corner < 8; ++corner) {
    cube.addPoint(btVector3(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f), false);
  }
  cube.recalcLocalAabb();
  cube.Seal();
  btBoxShape slab(btVector3(3.0f, 0.5f, 3.0f)), cubeBox(btVector3(0.5f, 0.5f, 0.5f));
  for (const float gap : {0.004f, -0.004f}) {
    for (const btVector3 at : {btVector3(0, 0, 0), btVector3(2.8f, 0, -1.0f)}) {  // the second half over the edge
      btCollisionObject floor, piece, reference;
      floor.setCollisionShape(&slab);
      floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
      piece.setCollisionShape(&cube);
      reference.setCollisionShape(&cubeBox);
      // The hull is rounded by its margin outside its points; the box keeps its size.
      const btTransform pose(btQuaternion::getIdentity(), at + btVector3(0, 0.5f + cube.getMargin() + gap, 0));
      piece.setWorldTransform(pose);
      reference.setWorldTransform(btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.5f + gap, 0)));

      btCollisionAlgorithmConstructionInfo info(&dispatcher_, 0);
      btCollisionObjectWrapper wp(nullptr, &cube, &piece, piece.getWorldTransform(), -1, -1);
      btCollisionObjectWrapper wf(nullptr, &slab, &floor, floor.getWorldTransform(), -1, -1);
      btCollisionObjectWrapper wr(nullptr, &cubeBox, &reference, reference.getWorldTransform(), -1, -1);
      HullContactAlgorithm::CreateFunc ours;
      btCollisionAlgorithm* mine = ours.CreateCollisionAlgorithm(info, &wp, &wf);
      btCollisionAlgorithm* general = configuration_.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)
                                          ->CreateCollisionAlgorithm(info, &wr, &wf);
      const auto middle = [&](btCollisionAlgorithm& algorithm, btCollisionObjectWrapper& w, int& count) {
        btManifoldResult result(&w, &wf);
        algorithm.processCollision(&w, &wf, dispatchInfo_, &result);
        btManifoldArray manifolds;
        algorithm.getAllContactManifolds(manifolds);
        btVector3 sum(0, 0, 0);
        count = 0;
        for (int m = 0; m < manifolds.size(); ++m) {
          for (int i = 0; i < manifolds[m]->getNumContacts(); ++i, ++count) sum += manifolds[m]->getContactPoint(i).getPositionWorldOnB();
        }
        return count > 0 ? sum / btScalar(count) : sum;
      };
      int mineCount = 0, generalCount = 0;
      const btVector3 mineMiddle = middle(*mine, wp, mineCount);
      const btVector3 generalMiddle = middle(*general, wr, generalCount);
      EXPECT_EQ(mineCount, 4) << "gap " << gap << " at x " << at.x();
      const btVector3 patchMiddle(at.x() > 2.0f ? 0.5f * (at.x() - 0.5f + 3.0f) : at.x(), 0, at.z());
      EXPECT_LT((mineMiddle - patchMiddle).length(), 0.02f) << "gap " << gap << " at x " << at.x();
      if (gap < 0.0f) {
        ASSERT_GT(generalCount, 0);
        EXPECT_LT((mineMiddle - generalMiddle).length(), 0.02f) << "gap " << gap << " at x " << at.x();
      }
      for (btCollisionAlgorithm* algorithm : {mine, general}) {
        algorithm->~btCollisionAlgorithm();
        dispatcher_.freeCollisionAlgorithm(algorithm);
      }
    }
  }
}

TEST_F(HullContactTest, HandlesOnlyHullPairsWithHullsOrBoxes) {
  EXPECT_TRUE(HullContactAlgorithm::Handles(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
  EXPECT_TRUE(HullContactAlgorithm::Handles(BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
  EXPECT_TRUE(HullContactAlgorithm::Handles(CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
  EXPECT_FALSE(HullContactAlgorithm::Handles(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
  EXPECT_FALSE(HullContactAlgorithm::Handles(CONVEX_HULL_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE));
  EXPECT_FALSE(HullContactAlgorithm::Handles(CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
}

}  // namespace
}  // namespace platform
