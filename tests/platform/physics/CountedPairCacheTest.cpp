// The counting pair cache under the library's own broadphase: counts follow the pairs made and
// dropped, and taking out a proxy still drops its pairs, with or without partners.
#include "platform/physics/CountedPairCache.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

btBroadphaseProxy* Box(btDbvtBroadphase& broadphase, btCollisionDispatcher& dispatcher, const btVector3& at) {
  const btVector3 half(0.5f, 0.5f, 0.5f);
  return broadphase.createProxy(at - half, at + half, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher);
}

TEST(CountedPairCacheTest, CountsFollowThePairsAndRemovalStillDropsThem) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  CountedPairCache cache;
  btDbvtBroadphase broadphase(&cache);
  btBroadphaseProxy* a = Box(broadphase, dispatcher, btVector3(0, 0, 0));
  btBroadphaseProxy* b = Box(broadphase, dispatcher, btVector3(0.6f, 0, 0));
  btBroadphaseProxy* c = Box(broadphase, dispatcher, btVector3(0.3f, 0.6f, 0));
  btBroadphaseProxy* alone = Box(broadphase, dispatcher, btVector3(10, 0, 0));
  broadphase.calculateOverlappingPairs(&dispatcher);
  ASSERT_EQ(cache.getNumOverlappingPairs(), 3);
  EXPECT_EQ(cache.PairsOf(*a), 2);
  EXPECT_EQ(cache.PairsOf(*b), 2);
  EXPECT_EQ(cache.PairsOf(*alone), 0);

  cache.addOverlappingPair(a, b);  // already there: not counted twice
  EXPECT_EQ(cache.PairsOf(*a), 2);

  broadphase.destroyProxy(alone, &dispatcher);
  EXPECT_EQ(cache.getNumOverlappingPairs(), 3);
  broadphase.destroyProxy(a, &dispatcher);
  EXPECT_EQ(cache.getNumOverlappingPairs(), 1) << "a's two pairs went with it";
  EXPECT_EQ(cache.PairsOf(*b), 1);
  EXPECT_EQ(cache.PairsOf(*c), 1);

  broadphase.setAabb(c, btVector3(20, 0, 0), btVector3(21, 1, 1), &dispatcher);  // moved away
  broadphase.calculateOverlappingPairs(&dispatcher);
  EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
  EXPECT_EQ(cache.PairsOf(*b), 0);
  broadphase.destroyProxy(b, &dispatcher);
  broadphase.destroyProxy(c, &dispatcher);
}

}  // namespace
}  // namespace platform
