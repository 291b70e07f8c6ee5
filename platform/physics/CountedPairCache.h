#pragma once
// The broadphase's pair cache, counting each proxy's pairs.
//
// Taking an object out of the world makes the library look for its pairs by walking every pair
// the world holds, twice. A collapsing building's pieces each join the world as a body without a
// shape (which meets nothing) and leave it again at once to come back with their collider, while
// the world holds thousands of pairs: hundreds of full walks that find nothing. With the count
// known, a proxy without pairs skips the walk; anything else is the library's own cache, so
// pairs, their order and every step are the same. Only proxies with pairs are kept: unique ids
// are never given twice, so a table by id would grow with every proxy a long run ever made.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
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
  /// Proxies with at least one pair now.
  std::size_t ProxiesWithPairs() const { return pairs_.Size(); }

 private:
  void Count(const btBroadphaseProxy& proxy, int change);

  /// Pair counts by unique id, none of them 0: open addressing with linear probing, which
  /// allocates only when it grows (a step allocates nothing once the largest town was seen).
  class Counts {
   public:
    Counts();
    int Get(int id) const;
    /// Adds `change` to the count of `id`; a count that comes to 0 leaves the table.
    void Add(int id, int change);
    std::size_t Size() const { return size_; }

   private:
    struct Slot {
      int id = -1;  ///< -1: free
      int count = 0;
    };
    std::size_t Home(int id) const { return (static_cast<std::uint32_t>(id) * 2654435761u) & mask_; }
    std::size_t Find(int id) const;  ///< its slot, or the free slot where it would go
    void Erase(std::size_t slot);
    void Grow();
    std::vector<Slot> slots_;  ///< a power of two of them, at most half in use
    std::size_t mask_ = 0, size_ = 0;
  };
  Counts pairs_;
};

}  // namespace platform
