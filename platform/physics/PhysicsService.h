#pragma once
// The physics service: the world of the scene, stepped inside the engine's fixed step, and the
// bookkeeping between scene objects and bodies.
//
// Each fixed step (after every FixedUpdate): objects moved by code are pushed into the world,
// the world steps, dynamic bodies' poses are written back to their transforms (parents before
// children). Then, in AfterFixedStep, collision enter and trigger enter / stay / exit callbacks
// go to the components of both objects (and of the body's object, when the collider sits on a
// child of it). Callbacks may change anything; a collider removed by one callback gets no later
// callback of the same step.
//
// The service registers itself with the engine the first time a physics component needs it.

#include <cstdint>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider;
class Joint;
class Rigidbody;

class PhysicsService : public EngineService {
 public:
  PhysicsService();
  ~PhysicsService() override;

  /// The registered service, registering one when there is none.
  static PhysicsService& Get();
  /// The registered service or nullptr (for components going away during engine teardown).
  static PhysicsService* Current() { return current_; }

  PhysicsWorld& world() { return *world_; }

  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  void OnLayerChanged(GameObject& object, int oldLayer) override;

  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Joint& joint);
  void Unregister(Joint& joint);

  /// Pushes objects moved by code since the last step into the world.
  void SyncTransforms();

  Collider* ColliderOf(ColliderId id) const;

 private:
  struct PendingEvent {
    ObjectId a, b;
    ContactPhase phase;
    bool trigger;
    Vector3 impulseOnA;
    std::uint32_t firstPoint, pointCount;
  };

  Rigidbody* BodyFor(const Collider& collider) const;
  void AttachJoint(Joint& joint);
  void DetachJoint(Joint& joint);
  void WriteBack();
  void RememberVersions();
  void CopyEvents();
  void DispatchTrigger(Collider& self, Collider& other, ContactPhase phase);
  void DispatchCollision(Collider& self, Collider& other, const PendingEvent& event, bool selfIsA);
  template <class F>
  void ForEachReceiver(Collider& self, F&& call);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T& item);

  static inline PhysicsService* current_ = nullptr;

  std::unique_ptr<PhysicsWorld> world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;

  std::vector<PendingEvent> events_;
  std::vector<WorldContactPoint> points_;
  std::vector<Rigidbody*> writeOrder_;
  std::vector<int> writeDepth_;
  std::vector<Collider*> rebuild_;
  Collision collision_;
  /// Transform::poseChanges() when every body's and collider's pose was last known to the
  /// world: a sync with no pose changed since has nothing to do (a blast pushing hundreds of
  /// bodies syncs before each push).
  std::uint64_t syncedAt_ = ~std::uint64_t(0);
};

}  // namespace platform
