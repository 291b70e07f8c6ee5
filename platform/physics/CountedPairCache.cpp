#include "platform/physics/CountedPairCache.h"

namespace platform {

btBroadphasePair* CountedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() > before) {
    Count(*proxy0, 1);
    Count(*proxy1, 1);
  }
  return pair;
}

void* CountedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* user = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  if (getNumOverlappingPairs() < before) {
    Count(*proxy0, -1);
    Count(*proxy1, -1);
  }
  return user;
}

void CountedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (PairsOf(*proxy) == 0) return;
  btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

void CountedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (PairsOf(*proxy) == 0) return;
  btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

int CountedPairCache::PairsOf(const btBroadphaseProxy& proxy) const {
  if (proxy.m_uniqueId < 0) return -1;  // not one of the broadphase's: unknown
  const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
  return id < pairs_.size() ? pairs_[id] : 0;
}

void CountedPairCache::Count(const btBroadphaseProxy& proxy, int change) {
  if (proxy.m_uniqueId < 0) return;
  const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
  if (id >= pairs_.size()) pairs_.resize(id + 1 + id / 2, 0);
  pairs_[id] += change;
}

}  // namespace platform
