#include "platform/physics/RestingPairCache.h"

#include "platform/physics/HullContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kConvexTypes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                CONVEX_HULL_SHAPE_PROXYTYPE};

// A pose kept as plain floats: pool memory for algorithms is not aligned for SIMD types.
struct StoredPose {
  float origin[3] = {0, 0, 0};
  float basis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  void Store(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    origin[0] = o.x(), origin[1] = o.y(), origin[2] = o.z();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) basis[3 * r + c] = t.getBasis()[r][c];
    }
  }
  btVector3 Origin() const { return btVector3(origin[0], origin[1], origin[2]); }

  // The chord a unit arm sweeps turning from this rotation to `other`: 2 sin(angle / 2), which
  // is sqrt(3 - trace(this^T other)) since that trace is 1 + 2 cos(angle).
  btScalar TurnChord(const btMatrix3x3& other) const {
    btScalar trace = 0;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) trace += basis[3 * r + c] * other[r][c];
    }
    return std::sqrt(std::max(btScalar(3) - trace, btScalar(0)));
  }
};

}  // namespace

class RestingPairCache::CreateFunc : public btCollisionAlgorithmCreateFunc {
 public:
  CreateFunc(btCollisionAlgorithmCreateFunc& inner, Counts& counts) : inner_(inner), counts_(counts) {}

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;

  class Algorithm;

 private:
  btCollisionAlgorithmCreateFunc& inner_;
  Counts& counts_;
};

class RestingPairCache::CreateFunc::Algorithm : public btCollisionAlgorithm {
 public:
  Algorithm(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* inner, Counts& counts)
      : btCollisionAlgorithm(info), inner_(inner), counts_(counts) {}

  ~Algorithm() override {
    inner_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(inner_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override {
    const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
    if (primed_ && Drift(relative) <= allowedDrift_) {
      Reuse(result);
      ++counts_.reused;
      return;
    }
    inner_->processCollision(body0, body1, dispatchInfo, result);
    ++counts_.exact;
    if (!primed_) {
      reach1_ = body1->getCollisionShape()->getAngularMotionDisc();
      const btScalar keep = std::min(body0->getCollisionObject()->getCollisionShape()->getContactBreakingThreshold(
                                         gContactBreakingThreshold),
                                     body1->getCollisionObject()->getCollisionShape()->getContactBreakingThreshold(
                                         gContactBreakingThreshold));
      allowedDrift_ = keep * kDriftShare;
      primed_ = true;
    }
    last_.Store(relative);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override {
    return inner_->calculateTimeOfImpact(body0, body1, dispatchInfo, result);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override { inner_->getAllContactManifolds(manifolds); }

 private:
  // How far any point of the second shape has moved in the first shape's space since the last
  // exact test: the shift of its origin plus the arc its farthest point swept.
  btScalar Drift(const btTransform& relative) const {
    const btScalar shift = (relative.getOrigin() - last_.Origin()).length();
    return shift + last_.TurnChord(relative.getBasis()) * reach1_;
  }

  // Carries the kept points to the new poses and measures them again, which is how the exact
  // test ends too. Convex algorithms own one manifold, so a small buffer on the stack holds them.
  void Reuse(btManifoldResult* result) {
    btPersistentManifold* storage[kManifoldBuffer];
    btManifoldArray manifolds;
    manifolds.initializeFromBuffer(storage, 0, kManifoldBuffer);
    inner_->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
      result->setPersistentManifold(manifolds[i]);
      result->refreshContactPoints();
    }
  }

  static constexpr int kManifoldBuffer = 4;

  btCollisionAlgorithm* inner_;
  Counts& counts_;
  StoredPose last_;
  float reach1_ = 0.0f;
  float allowedDrift_ = 0.0f;
  bool primed_ = false;
};

}  // namespace platform

namespace platform {

btCollisionAlgorithm* RestingPairCache::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  btCollisionAlgorithm* inner = inner_.CreateCollisionAlgorithm(info, body0, body1);
  if (!inner) return nullptr;
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(Algorithm)));
  return new (memory) Algorithm(info, inner, counts_);
}

RestingPairCache::RestingPairCache(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                                   btCollisionAlgorithmCreateFunc* hullPairs) {
  // Algorithms come from the configuration's pool, whose slots must hold the wrapper too.
  const btPoolAllocator* pool = configuration.getCollisionAlgorithmPool();
  const bool wrap = !pool || pool->getElementSize() >= int(sizeof(CreateFunc::Algorithm));
  for (const int first : kConvexTypes) {
    for (const int second : kConvexTypes) {
      btCollisionAlgorithmCreateFunc* inner = hullPairs && HullContactAlgorithm::Handles(first, second)
                                                  ? hullPairs
                                                  : configuration.getCollisionAlgorithmCreateFunc(first, second);
      if (!inner) continue;
      if (!wrap) {
        dispatcher.registerCollisionCreateFunc(first, second, inner);
        continue;
      }
      createFuncs_.push_back(std::make_unique<CreateFunc>(*inner, counts_));
      dispatcher.registerCollisionCreateFunc(first, second, createFuncs_.back().get());
    }
  }
}

RestingPairCache::~RestingPairCache() = default;

RestingPairCache::Counts RestingPairCache::TakeCounts() {
  const Counts counts = counts_;
  counts_ = Counts{};
  return counts;
}

}  // namespace platform
