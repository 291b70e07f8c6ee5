// The trigger test against the library's tests it stands in for: wherever they have the pair
// touching, so does this one, and nowhere else.
#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <gtest/gtest.h>

#include <random>

#include "AlgorithmPass.h"

namespace platform {
namespace {

constexpr btScalar kTouch = btScalar(0.005);  // the contact tracker's touching distance

// Runs one pair of objects at a time straight through a collision algorithm, with a Bullet
// configuration and dispatcher but no world, so nothing but the algorithm decides the answer.
class TriggerOverlapTest : public ::testing::Test {
 protected:
  // Whether `algorithm` leaves a point within the touching distance after one pass.
  bool Touching(btCollisionAlgorithm& algorithm, btCollisionObject& a, btCollisionObject& b) {
    const btManifoldArray manifolds = testing::RunAlgorithmPass(algorithm, a, b, dispatchInfo_);
    // A manifold can also hold points whose surfaces are still farther apart than kTouch, so
    // finding a contact is not enough: one at 0.004 counts as touching, one at 0.01 does not.
    for (int m = 0; m < manifolds.size(); ++m)
      for (int i = 0; i < manifolds[m]->getNumContacts(); ++i)
        if (manifolds[m]->getContactPoint(i).getDistance() <= kTouch) return true;
    return false;
  }

  btDefaultCollisionConfiguration configuration_;
  // Takes the address of configuration_, so it must stay declared after it: members are built in
  // this order and destroyed in reverse.
  btCollisionDispatcher dispatcher_{&configuration_};
  btDispatcherInfo dispatchInfo_;
};

TEST_F(TriggerOverlapTest, TouchesExactlyWhereTheGeneralTestDoes) {
  btBoxShape box(btVector3(0.5f, 0.3f, 0.4f));
  btCapsuleShape capsule(0.2f, 0.6f);
  btSphereShape ball(0.35f);
  btConvexHullShape hull;
  for (const btVector3& p : {btVector3(0.4f, 0, 0), btVector3(-0.3f, 0.2f, 0), btVector3(0, -0.3f, 0.3f),
                             btVector3(0, 0.1f, -0.4f), btVector3(0.1f, 0.4f, 0.1f)})
    hull.addPoint(p);
  btConvexShape* shapes[] = {&box, &capsule, &ball, &hull};
  btCollisionObject trigger, other;
  trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), reach(0.0f, 1.6f);
  int touching = 0, apart = 0;
  for (int i = 0; i < 400; ++i) {
    // Every pair but box or ball against box or ball, which keep their own tests.
    trigger.setCollisionShape(shapes[i % 4]);
    // A box or ball trigger (i % 4 is 0 or 2) meets only the capsule or the hull; a capsule or
    // hull trigger meets all four shapes in turn. For i = 6 the ball gets shapes[1 + 2 * 1], the
    // hull; for i = 9 the capsule gets shapes[2], the ball.
    other.setCollisionShape(shapes[i % 4 == 0 || i % 4 == 2 ? 1 + 2 * ((i / 4) % 2) : (i / 4) % 4]);
    // Adding 1.5 keeps w at about 0.5 or more, so the quaternion is never too short to normalise.
    const btQuaternion turnA(unit(random), unit(random), unit(random), unit(random) + 1.5f);
    const btQuaternion turnB(unit(random), unit(random), unit(random), unit(random) + 1.5f);
    btVector3 direction(unit(random), unit(random), unit(random));
    if (direction.length2() < 1e-4f) direction = btVector3(0, 1, 0);
    trigger.setWorldTransform(btTransform(turnA.normalized(), btVector3(0, 0, 0)));
    // The box's corner reaches about 0.71 from its centre and the capsule's end 0.5, so even that
    // pair is apart beyond about 1.21; distances up to 1.6 give deep overlaps as well as clear
    // gaps.
    other.setWorldTransform(btTransform(turnB.normalized(), direction.normalized() * reach(random)));

    btCollisionObjectWrapper wa(nullptr, trigger.getCollisionShape(), &trigger, trigger.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, other.getCollisionShape(), &other, other.getWorldTransform(), -1, -1);
    ASSERT_TRUE(TriggerOverlapAlgorithm::Handles(wa, wb, nullptr));
    btCollisionAlgorithm* mine = TriggerOverlapAlgorithm::Create(dispatcher_, wa, wb);
    btCollisionAlgorithmConstructionInfo info(&dispatcher_, 0);
    info.m_manifold = nullptr;  // the general test makes its own
    btCollisionAlgorithm* general = configuration_
                                        .getCollisionAlgorithmCreateFunc(trigger.getCollisionShape()->getShapeType(),
                                                                         other.getCollisionShape()->getShapeType())
                                        ->CreateCollisionAlgorithm(info, &wa, &wb);
    const bool expected = Touching(*general, trigger, other);
    EXPECT_EQ(Touching(*mine, trigger, other), expected) << "case " << i;
    (expected ? touching : apart) += 1;
    for (btCollisionAlgorithm* algorithm : {mine, general}) {
      // The memory belongs to the dispatcher, so delete would not fit: the destructor runs first,
      // while the algorithm can still hand back a manifold of its own, and then the memory is
      // returned.
      algorithm->~btCollisionAlgorithm();
      dispatcher_.freeCollisionAlgorithm(algorithm);
    }
  }
  // Agreement would mean little if nearly all cases fell on one side, so each answer must come up
  // in more than a quarter of the 400.
  EXPECT_GT(touching, 100);
  EXPECT_GT(apart, 100);
}

TEST_F(TriggerOverlapTest, TakesOnlyTopLevelPairsOfATriggerWithAConvexShape) {
  btBoxShape box(btVector3(1, 1, 1));
  btCapsuleShape capsule(0.5f, 1.0f);
  btCompoundShape compound;
  btCollisionObject trigger, solid, boxSolid, heap;
  trigger.setCollisionShape(&box);
  trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  solid.setCollisionShape(&capsule);
  boxSolid.setCollisionShape(&box);
  heap.setCollisionShape(&compound);
  const auto wrap = [](btCollisionObject& o) {
    return btCollisionObjectWrapper(nullptr, o.getCollisionShape(), &o, o.getWorldTransform(), -1, -1);
  };
  const btCollisionObjectWrapper wt = wrap(trigger), ws = wrap(solid), wb = wrap(boxSolid), wh = wrap(heap);
  // The trigger may also be the second of the pair.
  EXPECT_TRUE(TriggerOverlapAlgorithm::Handles(ws, wt, nullptr));
  EXPECT_FALSE(TriggerOverlapAlgorithm::Handles(ws, ws, nullptr)) << "no trigger";
  EXPECT_FALSE(TriggerOverlapAlgorithm::Handles(wt, wb, nullptr)) << "box against box keeps its exact test";
  EXPECT_FALSE(TriggerOverlapAlgorithm::Handles(wt, wh, nullptr)) << "not convex";
  // A trigger box and a capsule are taken when no manifold is passed, so the manifold alone is
  // what turns this pair down.
  btPersistentManifold shared;
  EXPECT_FALSE(TriggerOverlapAlgorithm::Handles(wt, ws, &shared)) << "a compound's child pair";
}

}  // namespace
}  // namespace platform
