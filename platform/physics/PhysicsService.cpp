/*
 * Ties scene components to the PhysicsWorld and keeps the two in agreement. Register gives a
 * rigidbody or collider an id in the world and stores it on the component, along with the pose
 * version that later tells SyncTransforms whether code has moved it. FixedStep makes waiting
 * joints, pushes moved objects, steps the world, writes poses back and records the new versions,
 * in that order. AfterFixedStep copies the step's contact events before it calls components,
 * because their callbacks may unregister or destroy what the events refer to. The ids on the
 * components and the lists here must change together, which is the job of Register and Unregister.
 */
#include "platform/physics/PhysicsService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

Pose WorldPose(const Transform& t) { return Pose{t.position(), t.rotation()}; }

// Turns freeze bits into a per-axis multiplier for the body's motion: 0 for a frozen axis, 1 for a
// free one. With only kFreezePositionY set the result is (1, 0, 1).
Vector3 LinearFactor(int constraints) {
  return Vector3((constraints & kFreezePositionX) ? 0.0f : 1.0f, (constraints & kFreezePositionY) ? 0.0f : 1.0f,
                 (constraints & kFreezePositionZ) ? 0.0f : 1.0f);
}
Vector3 AngularFactor(int constraints) {
  return Vector3((constraints & kFreezeRotationX) ? 0.0f : 1.0f, (constraints & kFreezeRotationY) ? 0.0f : 1.0f,
                 (constraints & kFreezeRotationZ) ? 0.0f : 1.0f);
}

// Queries list colliders in the order their objects were created, whenever and in whatever order
// the colliders joined the world; colliders of one object follow their component order.
std::uint64_t CreationOrder(const Collider& collider) {
  // The object's creation order sits above the low 16 bits and the component slot fills them, so
  // comparing two values compares objects first. Creation order 3 with the collider in slot 2
  // gives 3 * 65536 + 2 = 196610.
  constexpr int kComponentBits = 16;
  const GameObject& object = *collider.gameObject();
  const auto& components = object.components();
  std::size_t slot = 0;
  while (slot < components.size() && components[slot].get() != &collider) ++slot;
  // Clamped to 65535 so that a large slot cannot spill into the object's bits.
  const std::uint64_t within = std::min<std::uint64_t>(slot, (1u << kComponentBits) - 1);
  return (object.creationOrder() << kComponentBits) | within;
}

// Where a collider's object sits in the frame of its body's object.
Pose PoseOnBody(const Transform& collider, const Transform& body) {
  // Only rotation and position are undone, not the body's scale, so the offset stays in world
  // units: an unrotated body at x = 10 with scale 2 and a collider at x = 12 give 2, not 1. This
  // matches Register, which hands the collider's full world scale to the shape.
  const Quaternion inverse = glm::inverse(body.rotation());
  return Pose{inverse * (collider.position() - body.position()), inverse * collider.rotation()};
}

bool SamePose(const Pose& a, const Pose& b) {
  constexpr float kPositionTolerance = 1e-5f;  // world units
  constexpr float kRotationTolerance = 1e-6f;  // 1 - |cos(half angle)|
  // q and -q are the same rotation, hence the absolute value of the dot product. The rotation
  // tolerance lets through a turn of about 0.003 rad, which absorbs rounding when a body and its
  // children move together.
  return glm::length(a.position - b.position) <= kPositionTolerance &&
         1.0f - std::abs(glm::dot(a.rotation, b.rotation)) <= kRotationTolerance;
}

// Counts all ancestors, with or without a rigidbody, so an ancestor always has a smaller depth
// than its descendants. A root gives 0.
int Depth(const Transform* t) {
  int depth = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace

// Removes `item` from `list` by swapping the last one into its place; `index_` fields follow.
template <class T>
void PhysicsService::SwapRemove(std::vector<T*>& list, T& item) {
  const int index = item.index_;
  // An item that is not in this list is left alone, so a stale or -1 index does no harm.
  if (index < 0 || index >= int(list.size()) || list[index] != &item) return;
  list[index] = list.back();
  // Removing A from [A, B, C] gives [C, B] with C at index 0. When the item is itself the last
  // one, this line writes its old index back, so the reset to -1 has to come afterwards.
  list[index]->index_ = index;
  list.pop_back();
  item.index_ = -1;
}

PhysicsService::PhysicsService() : world_(std::make_unique<PhysicsWorld>()) {
  current_ = this;
  // Gravity and the layer matrix live in Physics and can be set before a service exists, so a new
  // world starts from their current values.
  world_->SetGravity(Physics::gravity());
  world_->SetCollisionMatrix(Physics::collisionMatrix());
  bodies_.reserve(1024);
  colliders_.reserve(1024);
  events_.reserve(1024);
  points_.reserve(4096);
  writeOrder_.reserve(1024);
  rebuild_.reserve(64);
  collision_.contacts.reserve(8);
}

PhysicsService::~PhysicsService() {
  // Components may outlive the service during engine teardown: they must not keep its ids.
  for (Rigidbody* body : bodies_) {
    // With the id cleared, a later Unregister of this component returns at once instead of passing
    // a dead id to another world.
    body->bodyId_ = kNoId;
    body->index_ = -1;
  }
  for (Collider* collider : colliders_) {
    collider->colliderId_ = kNoId;
    collider->attached_ = nullptr;
    collider->index_ = -1;
  }
  for (Joint* joint : joints_) {
    joint->jointId_ = kNoId;
    joint->registered_ = false;
  }
  // Another service may have been constructed since and taken over current_; its pointer must
  // stay.
  if (current_ == this) current_ = nullptr;
}

PhysicsService& PhysicsService::Get() {
  // The constructor sets current_, which is what makes the dereference below valid.
  if (!current_) Engine::AddService<PhysicsService>();
  return *current_;
}

Collider* PhysicsService::ColliderOf(ColliderId id) const {
  // The cast relies on Register having stored the collider as a Collider pointer in def.user. An
  // id no longer in use gives nullptr.
  return static_cast<Collider*>(world_->ColliderUser(id));
}

// ---------------------------------------------------------------- registration

Rigidbody* PhysicsService::BodyFor(const Collider& collider) const {
  // Walks up from the collider's own object to the nearest body that is in the world. A body not
  // in the world is passed over, so the collider can belong to one further up.
  for (const Transform* t = collider.transform(); t; t = t->parent()) {
    Rigidbody* body = t->gameObject()->GetComponent<Rigidbody>();
    if (body && body->InWorld()) return body;
  }
  return nullptr;
}

void PhysicsService::Register(Rigidbody& body) {
  if (body.InWorld()) return;
  Transform& t = *body.transform();
  BodyDef def;
  def.mass = body.mass_;
  def.drag = body.drag_;
  def.angularDrag = body.angularDrag_;
  def.useGravity = body.useGravity_;
  def.isKinematic = body.isKinematic_;
  def.continuousCollision = body.continuousCollision_;
  def.linearFactor = LinearFactor(body.constraints_);
  def.angularFactor = AngularFactor(body.constraints_);
  def.layer = body.gameObject()->layer();
  def.pose = WorldPose(t);
  def.user = &body;
  body.bodyId_ = world_->AddBody(def);
  // The pose was just handed over in def, so recording its version keeps the next sync from
  // pushing it again.
  body.poseVersion_ = t.poseVersion();
  body.index_ = int(bodies_.size());
  bodies_.push_back(&body);

  // Colliders at or below the body that were static (or on a body further up) move over.
  for (Collider* collider : body.gameObject()->GetComponentsInChildren<Collider>()) {
    // A collider under a nested body deeper down keeps that body, because BodyFor finds the nearer
    // one first.
    if (collider->colliderId_ != kNoId && collider->attached_ != &body && BodyFor(*collider) == &body) {
      Unregister(*collider);
      Register(*collider);
    }
  }
}

void PhysicsService::Unregister(Rigidbody& body) {
  if (!body.InWorld()) return;
  // RemoveBody would drop the world's joints by itself but leave the Joint components holding dead
  // ids. Detached here, they stay in joints_ and are made again once their bodies are back.
  for (Joint* joint : joints_) {
    if (joint->bodyA_ == body.bodyId_ || joint->bodyB_ == body.bodyId_) DetachJoint(*joint);
  }
  // Collected first, because Unregister reorders colliders_ while it removes.
  std::vector<Collider*> attached;
  for (Collider* collider : colliders_) {
    if (collider->attached_ == &body) attached.push_back(collider);
  }
  // Must come before RemoveBody, which removes the body's remaining colliders in the world without
  // clearing the ids on the components.
  for (Collider* collider : attached) Unregister(*collider);
  world_->RemoveBody(body.bodyId_);
  // Cleared before the colliders register again, so that they do not end up on the body that is
  // leaving.
  body.bodyId_ = kNoId;
  SwapRemove(bodies_, body);
  // Colliders that stay in the scene become static (or join a body further up).
  for (Collider* collider : attached) {
    if (collider->isActiveAndEnabled()) Register(*collider);
  }
}

void PhysicsService::Register(Collider& collider) {
  if (collider.colliderId_ != kNoId) return;
  Transform& t = *collider.transform();
  ColliderDef def;
  def.shape = collider.Shape();
  def.shape.scale = t.lossyScale();
  def.isTrigger = collider.isTrigger_;
  def.friction = collider.material_.dynamicFriction;
  def.bounciness = collider.material_.bounciness;
  def.rollingResistance = collider.material_.rollingResistance;
  def.layer = collider.gameObject()->layer();
  def.order = CreationOrder(collider);
  def.user = &collider;
  Rigidbody* body = BodyFor(collider);
  if (body) {
    // An attached collider is given its place on the body, a static one its world pose.
    // SyncTransforms compares against the saved bodyPose_ to tell a shift on the body from a move
    // of the body itself.
    const Pose local = PoseOnBody(t, *body->transform());
    collider.bodyPose_ = local;
    collider.colliderId_ = world_->AddCollider(def, local, body->bodyId_);
  } else {
    collider.colliderId_ = world_->AddCollider(def, WorldPose(t));
  }
  collider.attached_ = body;
  collider.poseVersion_ = t.poseVersion();
  // Saved with the pose version so that SyncTransforms can notice a change of scale, which needs a
  // new shape.
  collider.scale_ = def.shape.scale;
  collider.index_ = int(colliders_.size());
  colliders_.push_back(&collider);
}

void PhysicsService::Unregister(Collider& collider) {
  if (collider.colliderId_ == kNoId) return;
  world_->RemoveCollider(collider.colliderId_);
  collider.colliderId_ = kNoId;
  collider.attached_ = nullptr;
  SwapRemove(colliders_, collider);
}

void PhysicsService::Register(Joint& joint) {
  if (joint.registered_) return;
  joint.registered_ = true;
  joints_.push_back(&joint);
  // Made at the next step, so that a caller can set connectedBody and the limits first.
}

void PhysicsService::Unregister(Joint& joint) {
  if (!joint.registered_) return;
  DetachJoint(joint);
  std::erase(joints_, &joint);
  joint.registered_ = false;
}

// A joint waits until both of its bodies are in the world.
void PhysicsService::AttachJoint(Joint& joint) {
  // FixedStep calls this for every registered joint, so one that is already made returns here.
  if (joint.jointId_ != kNoId) return;
  Rigidbody* body = joint.GetComponent<Rigidbody>();
  if (!body || !body->InWorld()) return;
  Rigidbody* connected = joint.connectedBody.Get();
  // A connected body that is set but not yet in the world delays the joint. Going on would pass
  // kNoId, which ties the body to a fixed point in the world instead.
  if (connected && !connected->InWorld()) return;
  JointDef def = joint.Definition();
  def.body = body->bodyId_;
  def.connected = connected ? connected->bodyId_ : kNoId;
  joint.jointId_ = world_->AddJoint(def);
  joint.bodyA_ = def.body;
  joint.bodyB_ = def.connected;
}

// Removes only the world's side; the component stays in joints_, so the next FixedStep can attach
// it again.
void PhysicsService::DetachJoint(Joint& joint) {
  if (joint.jointId_ == kNoId) return;
  world_->RemoveJoint(joint.jointId_);
  joint.jointId_ = kNoId;
  joint.bodyA_ = kNoId;
  joint.bodyB_ = kNoId;
}

void PhysicsService::OnLayerChanged(GameObject& object, int /*oldLayer*/) {
  for (Collider* collider : object.GetComponents<Collider>()) {
    if (collider->colliderId_ != kNoId) world_->SetColliderLayer(collider->colliderId_, object.layer());
  }
  if (Rigidbody* body = object.GetComponent<Rigidbody>(); body && body->InWorld()) {
    // Solid colliders on a body are filtered by the body's layer, not their own, so changing only
    // the colliders would leave their contacts as they were.
    world_->SetBodyLayer(body->bodyId_, object.layer());
  }
}

// ---------------------------------------------------------------- step

void PhysicsService::SyncTransforms() {
  const std::uint64_t changes = Transform::poseChanges();
  // The counter covers pose changes of all transforms, so an equal value means no body or collider
  // needs checking.
  if (changes == syncedAt_) return;
  for (Rigidbody* body : bodies_) {
    const Transform& t = *body->transform();
    const std::uint64_t version = t.poseVersion();
    if (version == body->poseVersion_) continue;
    body->poseVersion_ = version;
    if (body->isKinematic_) {
      // A kinematic body gets a target that the next step moves it to, which gives it a velocity
      // to push others with. Other bodies are placed there directly and woken.
      world_->MoveKinematic(body->bodyId_, WorldPose(t));
    } else {
      world_->SetBodyPose(body->bodyId_, WorldPose(t));
    }
  }
  // A collider whose scale or place on its body changed is rebuilt; a static one just moves.
  rebuild_.clear();
  for (Collider* collider : colliders_) {
    const Transform& t = *collider->transform();
    const std::uint64_t version = t.poseVersion();
    if (version == collider->poseVersion_) continue;
    collider->poseVersion_ = version;
    // A collider on a child of its body's object moves with the body; only a change of its
    // place on the body (or of its scale) needs a new shape. Moving the body's object by code
    // changes every child's pose version without changing that place.
    const bool ownObject = collider->attached_ && collider->attached_->gameObject() == collider->gameObject();
    // A collider on the body's own object cannot shift relative to it, so the pose comparison is
    // skipped and only its scale can force a rebuild.
    const bool movedOnBody =
        collider->attached_ && !ownObject && !SamePose(PoseOnBody(t, *collider->attached_->transform()), collider->bodyPose_);
    if (t.lossyScale() != collider->scale_ || movedOnBody) {
      // Rebuilding waits until after the loop, since Unregister and Register change the list being
      // walked.
      rebuild_.push_back(collider);
    } else if (!collider->attached_) {
      world_->SetColliderPose(collider->colliderId_, WorldPose(t));
    }
  }
  for (Collider* collider : rebuild_) {
    Unregister(*collider);
    Register(*collider);
  }
  syncedAt_ = changes;
}

void PhysicsService::WriteBack() {
  writeOrder_.clear();
  writeDepth_.clear();
  for (Rigidbody* body : bodies_) {
    // Kinematic bodies are driven by their transforms, and writing sleeping ones would only raise
    // pose versions for nothing.
    if (body->isKinematic_ || world_->IsSleeping(body->bodyId_)) continue;
    writeOrder_.push_back(body);
  }
  // Parents first: a child's world pose is kept relative to its parent's new one.
  writeDepth_.resize(bodies_.size() + 1);
  // Indexed by the body's place in bodies_, not in writeOrder_, so the entries stay valid while
  // the sort moves pointers around.
  for (Rigidbody* body : writeOrder_) writeDepth_[body->index_] = Depth(body->transform());
  // Ties keep the list order; std::sort with the index as tie-break needs no scratch buffer,
  // unlike a stable sort, which would allocate every step.
  std::sort(writeOrder_.begin(), writeOrder_.end(), [this](Rigidbody* x, Rigidbody* y) {
    const int dx = writeDepth_[x->index_], dy = writeDepth_[y->index_];
    return dx != dy ? dx < dy : x->index_ < y->index_;
  });
  for (Rigidbody* body : writeOrder_) {
    const Pose pose = world_->BodyPose(body->bodyId_);
    body->transform()->SetPositionAndRotation(pose.position, pose.rotation);
  }
}

// Marks the poses WriteBack just set as already known to the world. Without this the next sync
// would take them for moves made by code and call SetBodyPose on each body, which wakes it and so
// keeps it from ever falling asleep.
void PhysicsService::RememberVersions() {
  for (Rigidbody* body : bodies_) body->poseVersion_ = body->transform()->poseVersion();
  for (Collider* collider : colliders_) collider->poseVersion_ = collider->transform()->poseVersion();
  syncedAt_ = Transform::poseChanges();
}

void PhysicsService::FixedStep(float dt) {
  for (Joint* joint : joints_) AttachJoint(*joint);
  SyncTransforms();
  world_->Step(dt);
  WriteBack();
  RememberVersions();
}

// ---------------------------------------------------------------- callbacks

void PhysicsService::CopyEvents() {
  events_.clear();
  points_.clear();
  const std::vector<ContactEvent>& events = world_->Events();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ContactEvent& event = events[i];
    // Solid contacts are reported only when they begin; triggers pass on all three phases.
    if (!event.pair.trigger && event.phase != ContactPhase::Enter) continue;
    Collider* a = ColliderOf(event.pair.a);
    Collider* b = ColliderOf(event.pair.b);
    if (!a || !b) continue;
    // An offset rather than a pointer, since points_ may reallocate as it grows. If the first
    // event has 4 points and the second 2, they start at 0 and 4.
    const auto first = std::uint32_t(points_.size());
    const std::span<const WorldContactPoint> points = world_->EventPoints(i);
    points_.insert(points_.end(), points.begin(), points.end());
    // Instance ids are stored instead of pointers, so that a collider destroyed by an earlier
    // callback can be recognised when its event comes up.
    events_.push_back({a->instanceId(), b->instanceId(), event.phase, event.pair.trigger, event.pair.impulseOnA,
                       first, std::uint32_t(points.size())});
  }
}

template <class F>
void PhysicsService::ForEachReceiver(Collider& self, F&& call) {
  // Ids are taken before the first call, so the loop below does not touch self again. The
  // collider's own object hears first, then the body's object if it is a different one.
  ObjectId objects[2] = {self.gameObject()->instanceId(), {}};
  if (self.attached_ && self.attached_->gameObject() != self.gameObject()) {
    objects[1] = self.attached_->gameObject()->instanceId();
  }
  for (const ObjectId id : objects) {
    // Each callback may change anything, so the object is looked up again every time.
    for (std::size_t i = 0;; ++i) {
      auto* object = static_cast<GameObject*>(ObjectTable::Resolve(id));
      if (!object || i >= object->components().size()) break;
      Component* component = object->components()[i].get();
      if (component->isActiveAndEnabled()) call(*component);
    }
  }
}

void PhysicsService::DispatchTrigger(Collider& self, Collider& other, ContactPhase phase) {
  // Read up front, because a callback may destroy the other collider; each receiver then looks it
  // up afresh, and the rest are skipped once it is gone.
  const ObjectId otherId = other.instanceId();
  ForEachReceiver(self, [&](Component& component) {
    auto* live = static_cast<Collider*>(ObjectTable::Resolve(otherId));
    if (!live) return;
    switch (phase) {
      case ContactPhase::Enter: component.OnTriggerEnter(*live); break;
      case ContactPhase::Stay: component.OnTriggerStay(*live); break;
      case ContactPhase::Exit: component.OnTriggerExit(*live); break;
    }
  });
}

void PhysicsService::DispatchCollision(Collider& self, Collider& other, const PendingEvent& event, bool selfIsA) {
  // One Collision is reused for all dispatches to keep its contact buffer, so its contents last
  // only until the next one.
  Collision& c = collision_;
  c.collider = &other;
  c.rigidbody = other.attached_;
  c.gameObject = other.gameObject();
  c.transform = other.transform();
  // The event holds the impulse as A felt it, and B felt the opposite: (0, 5, 0) on A is (0, -5,
  // 0) for B.
  c.impulse = selfIsA ? event.impulseOnA : -event.impulseOnA;
  // A collider without a body counts as standing still, so a body falling at (0, -3, 0) onto
  // static ground sees exactly that as the relative velocity.
  const Vector3 selfVelocity = self.attached_ ? self.attached_->velocity() : Vector3(0.0f);
  const Vector3 otherVelocity = other.attached_ ? other.attached_->velocity() : Vector3(0.0f);
  c.relativeVelocity = selfVelocity - otherVelocity;
  c.contacts.clear();
  for (std::uint32_t i = 0; i < event.pointCount; ++i) {
    const WorldContactPoint& p = points_[event.firstPoint + i];
    // Stored normals point from B towards A. Flipping them for B means each side gets a normal
    // pointing towards itself.
    c.contacts.push_back({p.point, selfIsA ? p.normal : -p.normal, p.separation, &self, &other});
  }
  const ObjectId otherId = other.instanceId();
  ForEachReceiver(self, [&](Component& component) {
    if (ObjectTable::Resolve(otherId)) component.OnCollisionEnter(c);
  });
}

void PhysicsService::AfterFixedStep() {
  // Has to finish before the first callback, as callbacks can change the world whose event lists
  // it reads.
  CopyEvents();
  for (const PendingEvent& event : events_) {
    auto* a = static_cast<Collider*>(ObjectTable::Resolve(event.a));
    auto* b = static_cast<Collider*>(ObjectTable::Resolve(event.b));
    // A collider taken out of the world by an earlier callback hears nothing more this step.
    const auto inWorld = [](Collider* c) { return c && c->colliderId_ != kNoId; };
    if (!inWorld(a) || !inWorld(b)) continue;
    if (event.trigger) {
      DispatchTrigger(*a, *b, event.phase);
      if (inWorld(a) && inWorld(b)) DispatchTrigger(*b, *a, event.phase);
    } else {
      DispatchCollision(*a, *b, event, true);
      if (inWorld(a) && inWorld(b)) DispatchCollision(*b, *a, event, false);
    }
  }
}

}  // namespace platform
