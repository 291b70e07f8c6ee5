/*
 * Wraps the library's hashed pair cache with a count of pairs per proxy, kept in a small hash
 * table. Adding or removing a pair changes the counts of both its proxies, and the two calls that
 * clear a proxy's pairs read its count first to see whether the library's walk is needed. The
 * counts are right only while they change together with the cache itself, so each change is judged
 * by the cache's size before and after the library call.
 */
#include "platform/physics/CountedPairCache.h"

namespace platform {

btBroadphasePair* CountedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  // A pair that is already held or is filtered out leaves the size as it was, so it isn't counted
  // twice or by mistake.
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
  // Only an exact 0 skips the walk; the -1 of a proxy without an id still takes it.
  if (PairsOf(*proxy) == 0) return;
  btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

void CountedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (PairsOf(*proxy) == 0) return;
  btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

int CountedPairCache::PairsOf(const btBroadphaseProxy& proxy) const {
  if (proxy.m_uniqueId < 0) return -1;  // not one of the broadphase's: unknown
  return pairs_.Get(proxy.m_uniqueId);
}

void CountedPairCache::Count(const btBroadphaseProxy& proxy, int change) {
  if (proxy.m_uniqueId >= 0) pairs_.Add(proxy.m_uniqueId, change);
}

CountedPairCache::Counts::Counts() : slots_(1024), mask_(1023) {}

std::size_t CountedPairCache::Counts::Find(int id) const {
  std::size_t slot = Home(id);
  while (slots_[slot].id != -1 && slots_[slot].id != id) slot = (slot + 1) & mask_;
  return slot;
}

int CountedPairCache::Counts::Get(int id) const {
  const Slot& slot = slots_[Find(id)];
  return slot.id == id ? slot.count : 0;
}

void CountedPairCache::Counts::Add(int id, int change) {
  if (change == 0) return;
  std::size_t slot = Find(id);
  if (slots_[slot].id == -1) {
    // Keeps at least half the slots free, so a probe always ends at a gap: 1024 slots take 512
    // ids, and the 513th (2 * 513 = 1026) doubles the table first.
    if (2 * (size_ + 1) > slots_.size()) {
      Grow();
      // Growing moves the entries and changes the mask, so the slot found before no longer holds.
      slot = Find(id);
    }
    slots_[slot] = {id, change};
    ++size_;
    return;
  }
  slots_[slot].count += change;
  if (slots_[slot].count == 0) Erase(slot);
}

// Backward shift: each later entry of the run that may sit in the hole moves into it, so a
// search never meets a gap before the entry it looks for.
void CountedPairCache::Counts::Erase(std::size_t hole) {
  --size_;
  for (std::size_t next = (hole + 1) & mask_; slots_[next].id != -1; next = (next + 1) & mask_) {
    const std::size_t home = Home(slots_[next].id);
    // True when the entry's home lies after the hole, up to its own slot, so its search never
    // crosses the hole and it stays. With the hole at 5 and an entry at 7, home 6 stays and home 5
    // moves. The second form is for a run that wraps past the table's end: hole 1022, entry at 1,
    // homes 1023, 0 and 1 stay.
    const bool homeAfterHole = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (homeAfterHole) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = Slot{};
}

void CountedPairCache::Counts::Grow() {
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  // Must be set before the entries go back in, since both their homes and the probing use it.
  mask_ = slots_.size() - 1;
  for (const Slot& entry : old)
    if (entry.id != -1) slots_[Find(entry.id)] = entry;
}

}  // namespace platform
