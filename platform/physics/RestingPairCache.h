#pragma once
// Contact reuse for pairs at rest relative to each other.
//
// A settled heap of rubble keeps hundreds of touching pairs whose shapes barely move against
// each other from one step to the next, yet the exact convex test runs on every one of them each
// step. For such a pair the contact points of the last exact test still hold: they are kept in
// both shapes' own spaces, so they are only carried to the new poses and measured again (as the
// exact test itself finishes). The exact test runs again as soon as the pair has drifted, since
// its last exact test, by more than a small share of the distance at which contacts are kept.
//
// The cache wraps the contact algorithms of the convex shapes in a dispatcher; queries use other
// algorithms and always test exactly.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace platform {

class RestingPairCache {
 public:
  /// Wraps the contact algorithms `dispatcher` uses between convex shapes: the configuration's,
  /// or `hullPairs` for the pairs it handles (a hull against a hull or a box) when given. All
  /// must outlive this cache's algorithms (every pair of the dispatcher's world).
  RestingPairCache(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                   btCollisionAlgorithmCreateFunc* hullPairs = nullptr);
  ~RestingPairCache();
  RestingPairCache(const RestingPairCache&) = delete;
  RestingPairCache& operator=(const RestingPairCache&) = delete;

  /// Pairs handled since the last call: tested exactly, or carried over at rest.
  struct Counts {
    long reused = 0;
    long exact = 0;
  };
  Counts TakeCounts();

  /// How far, as a share of the pair's contact-keeping distance, the shapes may drift against
  /// each other before the exact test runs again.
  static constexpr btScalar kDriftShare = btScalar(0.2);

 private:
  class CreateFunc;
  std::vector<std::unique_ptr<CreateFunc>> createFuncs_;
  Counts counts_;
};

}  // namespace platform
