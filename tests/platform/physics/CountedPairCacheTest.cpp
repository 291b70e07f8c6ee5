// The counting pair cache under the library's own broadphase: counts follow the pairs made and
// dropped, and taking out a proxy still drops its pairs, with or without partners.
#include "platform/physics/CountedPairCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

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

// A long run makes proxies by the hundred thousand, each with an id of its own: what the cache
// keeps follows the proxies with pairs now, not all it has seen.
TEST(CountedPairCacheTest, KeepsNothingOfProxiesGone) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  CountedPairCache cache;
  btDbvtBroadphase broadphase(&cache);
  btBroadphaseProxy* floor = Box(broadphase, dispatcher, btVector3(0, 0, 0));
  for (int i = 0; i < 5000; ++i) {
    btBroadphaseProxy* piece = Box(broadphase, dispatcher, btVector3(0.5f, 0.5f, 0));
    broadphase.calculateOverlappingPairs(&dispatcher);
    ASSERT_EQ(cache.PairsOf(*piece), 1);
    broadphase.destroyProxy(piece, &dispatcher);
  }
  EXPECT_EQ(cache.PairsOf(*floor), 0);
  EXPECT_EQ(cache.ProxiesWithPairs(), 0u);
  broadphase.destroyProxy(floor, &dispatcher);
}

// Many proxies crowded together, made, moved and taken out in a mixed order: every count stays
// the number of pairs the library holds with that proxy.
TEST(CountedPairCacheTest, CountsMatchThePairsThroughManyChanges) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  CountedPairCache cache;
  btDbvtBroadphase broadphase(&cache);
  std::mt19937 random(17);
  std::uniform_real_distribution<float> place(0.0f, 6.0f);
  const auto somewhere = [&] { return btVector3(place(random), place(random), place(random)); };
  std::vector<btBroadphaseProxy*> live;
  const auto check = [&](int round) {
    broadphase.calculateOverlappingPairs(&dispatcher);
    std::map<const btBroadphaseProxy*, int> held;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      ++held[pairs[i].m_pProxy0];
      ++held[pairs[i].m_pProxy1];
    }
    std::size_t withPairs = 0;
    for (const btBroadphaseProxy* proxy : live) {
      ASSERT_EQ(cache.PairsOf(*proxy), held[proxy]) << "round " << round;
      if (held[proxy] > 0) ++withPairs;
    }
    EXPECT_EQ(cache.ProxiesWithPairs(), withPairs) << "round " << round;
  };
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 300; ++i) live.push_back(Box(broadphase, dispatcher, somewhere()));
    check(round);
    std::shuffle(live.begin(), live.end(), random);
    for (int i = 0; i < 100; ++i) {
      const btVector3 at = somewhere();
      broadphase.setAabb(live[static_cast<std::size_t>(i)], at - btVector3(0.5f, 0.5f, 0.5f), at + btVector3(0.5f, 0.5f, 0.5f),
                         &dispatcher);
    }
    for (int i = 0; i < 250; ++i) {
      broadphase.destroyProxy(live.back(), &dispatcher);
      live.pop_back();
    }
    check(round);
  }
  for (btBroadphaseProxy* proxy : live) broadphase.destroyProxy(proxy, &dispatcher);
  EXPECT_EQ(cache.ProxiesWithPairs(), 0u);
}

}  // namespace
}  // namespace platform
