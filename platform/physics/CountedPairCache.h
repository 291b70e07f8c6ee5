#pragma once
// The broadphase's pair cache, counting each proxy's pairs.
//
// Taking an object out of the world makes the library look for its pairs by walking every pair
// the world holds, twice. A collapsing building's pieces each join the world as a body without a
// shape (which meets nothing) and leave it again at once to come back with their collider, while
// the world holds thousands of pairs: hundreds of full walks that find nothing. With the count
// known, a proxy without pairs skips the walk; anything else is the library's own cache, so
// pairs, their order and every step are the same.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform {

class CountedPairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  /// Pairs the cache holds with `proxy` in them; -1 for a proxy without a unique id.
  int PairsOf(const btBroadphaseProxy& proxy) const;

 private:
  void Count(const btBroadphaseProxy& proxy, int change);

  std::vector<int> pairs_;  ///< by the proxy's unique id
};

}  // namespace platform
