#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <LinearMath/btIDebugDraw.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/ExplosionMath.h"
#include "platform/physics/RollingResistance.h"
#include "platform/physics/RowSolver.h"
#include "platform/physics/SettleWatch.h"

namespace platform {

namespace {

enum ObjectKind : int { kColliderObject = 0, kBodyObject = 1 };

// A body (with all it touches) falls asleep once no point of it has moved faster than
// kSleepSpeed for kSleepAfter seconds: its turn rate is held to kSleepSpeed over its reach, so a
// thin limb may roll on its axis faster than a broad piece may turn, as neither visibly moves.
constexpr float kSleepSpeed = 0.1f;         // m/s
constexpr float kMaxSleepTurnRate = 1.0f;   // rad/s, for the smallest bodies
constexpr float kSleepAfter = 1.0f;         // s


// A pair with a point this close is touching; manifolds keep points up to Bullet's breaking
// threshold (a few centimetres) apart, which is not yet a touch.
constexpr float kTouchDistance = 0.005f;  // world units

// Bullet scales velocity by (1 - d)^dt per step; the engine's drag divides it by (1 + drag·dt).
btScalar DampingFor(float drag, float dt) {
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  const double kept = std::pow(1.0 + double(drag) * dt, -1.0 / dt);
  return btScalar(std::clamp(1.0 - kept, 0.0, 1.0));
}

btTransform Translation(const btVector3& offset) {
  return btTransform(btQuaternion::getIdentity(), offset);
}

bool IsIdentityRotation(const Quaternion& q) { return std::abs(std::abs(q.w) - 1.0f) < 1e-6f; }

}  // namespace

struct PhysicsWorld::ColliderRecord {
  bool alive = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone colliders and triggers
  BodyId body = kNoId;
  Pose local;  // in the body object's frame when attached
  btVector3 center{0, 0, 0};  // scaled offset of the shape from its object's origin
  Bounds localBounds;
  int layer = 0;
  bool trigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;
  std::unique_ptr<ContactDispatcher::Surface> surface;  // the same two and the roll, kept with the shape
  std::uint64_t order = 0;
  void* user = nullptr;

  btTransform ShapeFrame() const { return ToBt(local) * Translation(center); }
};

struct PhysicsWorld::BodyRecord {
  bool alive = false;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderId> solids;  // in the compound's child order
  std::vector<ColliderId> triggers;
  std::vector<JointId> joints;
  btVector3 com{0, 0, 0};  // centre of mass in the object's frame
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool kinematic = false;
  bool continuous = false;
  int layer = 0;
  void* user = nullptr;
  bool hasTarget = false;
  btTransform target = btTransform::getIdentity();
  btScalar reach = 0;  // distance of the shape's farthest point from the centre of mass
  SettleWatch settle;
  bool settled = false;  // asleep by the debris rule: held in place like a static collider
  float speedBefore = 0.0f;  // m/s, at the end of the last step
};

struct PhysicsWorld::JointRecord {
  bool alive = false;
  std::unique_ptr<btTypedConstraint> constraint;
  JointDef def;
  btTransform anchorA = btTransform::getIdentity();  // in the body object's frame
  btTransform anchorB = btTransform::getIdentity();  // in the connected object's frame, or the world's
};

class PhysicsWorld::LineCollector : public btIDebugDraw {
 public:
  explicit LineCollector(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({FromBt(from), FromBt(to), FromBt(color)});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }

 private:
  std::vector<DebugLine>& out_;
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<ContactDispatcher>(*configuration_)),
      pairCache_(std::make_unique<CountedPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(pairCache_.get())),
      solver_(std::make_unique<RowSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), configuration_.get())),
      querySphere_(std::make_unique<btSphereShape>(1.0f)),
      queryObject_(std::make_unique<btCollisionObject>()) {
  world_->setGravity(ToBt(gravity_));
  // Friction along two fixed directions per contact, kept from step to step: with one direction
  // that follows the sliding velocity, resting pieces keep creeping and turning on each other and
  // a settled heap never stops moving (nor falls asleep).
  world_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                                          SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
  // A body falls asleep after kSleepAfter seconds below the thresholds; Bullet's own (0.8 m/s
  // for 2 s) froze pieces sliding slowly across the ground in mid-slide.
  gDeactivationTime = kSleepAfter;
  // Only moved objects get new bounds: static colliders are many and never move by themselves.
  world_->setForceUpdateAllAabbs(false);
  queryObject_->setCollisionShape(querySphere_.get());
  ContactDispatcher::SetOwner(*queryObject_, -1);
  tracker_.Reserve(1024);
  eventPointRanges_.reserve(2048);  // events: up to two per pair (one ends, one begins)
  eventPoints_.reserve(4096);       // up to four per beginning pair
}

PhysicsWorld::~PhysicsWorld() {
  for (JointRecord& joint : joints_) {
    if (joint.alive) world_->removeConstraint(joint.constraint.get());
  }
  for (BodyRecord& body : bodies_) {
    if (body.alive) world_->removeRigidBody(body.body.get());
  }
  for (ColliderRecord& collider : colliders_) {
    if (collider.alive && collider.object) world_->removeCollisionObject(collider.object.get());
  }
}

// ---------------------------------------------------------------- records

PhysicsWorld::ColliderRecord& PhysicsWorld::Collider(ColliderId id) {
  assert(IsCollider(id) && "unknown collider id");
  return colliders_[id];
}
const PhysicsWorld::ColliderRecord& PhysicsWorld::Collider(ColliderId id) const {
  assert(IsCollider(id) && "unknown collider id");
  return colliders_[id];
}
PhysicsWorld::BodyRecord& PhysicsWorld::Body(BodyId id) {
  assert(IsBody(id) && "unknown body id");
  return bodies_[id];
}
const PhysicsWorld::BodyRecord& PhysicsWorld::Body(BodyId id) const {
  assert(IsBody(id) && "unknown body id");
  return bodies_[id];
}

bool PhysicsWorld::IsCollider(ColliderId id) const { return id < colliders_.size() && colliders_[id].alive; }
bool PhysicsWorld::IsBody(BodyId id) const { return id < bodies_.size() && bodies_[id].alive; }
bool PhysicsWorld::IsJoint(JointId id) const { return id < joints_.size() && joints_[id].alive; }

int PhysicsWorld::ColliderCount() const {
  return int(std::count_if(colliders_.begin(), colliders_.end(), [](const ColliderRecord& c) { return c.alive; }));
}
int PhysicsWorld::BodyCount() const {
  return int(std::count_if(bodies_.begin(), bodies_.end(), [](const BodyRecord& b) { return b.alive; }));
}

template <typename Record>
static std::uint32_t TakeSlot(std::vector<Record>& records, std::vector<std::uint32_t>& freeList) {
  if (!freeList.empty()) {
    const std::uint32_t id = freeList.back();
    freeList.pop_back();
    return id;
  }
  records.emplace_back();
  return std::uint32_t(records.size() - 1);
}

// ---------------------------------------------------------------- settings

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (BodyRecord& body : bodies_) {
    if (body.alive) ApplyBodyState(body);
  }
}

void PhysicsWorld::SetCollisionMatrix(const CollisionMatrix& matrix) {
  if (matrix == matrix_) return;
  matrix_ = matrix;
  ApplyFilters();
}

// Bullet finds new pairs only for proxies that move, so a changed filter takes effect by
// taking the object out of the broadphase and putting it back.
void PhysicsWorld::ApplyFilters() {
  for (BodyRecord& body : bodies_) {
    if (!body.alive) continue;
    TakeBodyOut(body);
    AddBodyToWorld(body);
  }
  for (std::uint32_t id = 0; id < colliders_.size(); ++id) {
    ColliderRecord& collider = colliders_[id];
    if (!collider.alive || !collider.object) continue;
    world_->removeCollisionObject(collider.object.get());
    world_->addCollisionObject(collider.object.get(), int(CollisionMatrix::LayerBit(collider.layer)),
                               int(matrix_.Row(collider.layer)));
    WakeBodiesAround(*collider.object);
  }
}

// ---------------------------------------------------------------- colliders

ColliderId PhysicsWorld::AddCollider(const ColliderDef& def, const Pose& pose, BodyId bodyId) {
  const ColliderId id = TakeSlot(colliders_, freeColliders_);
  ColliderRecord& c = colliders_[id];
  c = ColliderRecord{};
  c.alive = true;
  c.shape = MakeShape(def.shape);
  c.center = ToBt(ScaledCenter(def.shape));
  c.localBounds = LocalBounds(def.shape);
  c.layer = def.layer;
  c.trigger = def.isTrigger;
  c.friction = def.friction;
  c.bounciness = def.bounciness;
  c.surface = std::make_unique<ContactDispatcher::Surface>(
      ContactDispatcher::Surface{def.friction, def.bounciness, def.rollingResistance, float(RoundRadius(*c.shape))});
  ContactDispatcher::SetSurface(*c.shape, c.surface.get());
  c.order = def.order;
  c.user = def.user;
  c.body = IsBody(bodyId) ? bodyId : kNoId;
  c.local = c.body != kNoId ? pose : Pose{};

  if (c.body != kNoId && !c.trigger) {
    Body(c.body).solids.push_back(id);
    RebuildBody(c.body);
    return id;
  }

  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setUserIndex(int(id));
  c.object->setUserIndex2(kColliderObject);
  ContactDispatcher::SetOwner(*c.object, c.body != kNoId ? int(c.body) : -1);
  c.object->setFriction(c.friction);
  c.object->setRestitution(c.bounciness);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  if (c.body != kNoId) {
    BodyRecord& body = Body(c.body);
    body.triggers.push_back(id);
    c.object->setWorldTransform(ObjectFrame(body) * c.ShapeFrame());
  } else {
    c.object->setWorldTransform(ToBt(pose) * Translation(c.center));
  }
  // Static objects never need their bounds refreshed by the step; moves do it explicitly.
  c.object->setActivationState(ISLAND_SLEEPING);
  world_->addCollisionObject(c.object.get(), int(CollisionMatrix::LayerBit(c.layer)), int(matrix_.Row(c.layer)));
  if (!c.trigger) {
    btVector3 lo, hi;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
    WakeBodiesNear(lo, hi);
  }
  return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  if (!IsCollider(id)) return;
  ColliderRecord& c = colliders_[id];
  tracker_.Forget(id);
  if (c.object) {
    btVector3 lo, hi;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
    world_->removeCollisionObject(c.object.get());
    if (c.body != kNoId && IsBody(c.body)) std::erase(Body(c.body).triggers, id);
    if (!c.trigger) WakeBodiesNear(lo, hi);
    c = ColliderRecord{};
  } else if (c.body != kNoId && IsBody(c.body)) {
    // The body's shape still points at this collider's shape: rebuild it before letting go.
    const BodyId bodyId = c.body;
    std::erase(Body(bodyId).solids, id);
    std::unique_ptr<btCollisionShape> keep = std::move(c.shape);
    c = ColliderRecord{};
    RebuildBody(bodyId);
  } else {
    c = ColliderRecord{};
  }
  freeColliders_.push_back(id);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& worldPose) {
  if (!IsCollider(id)) return;
  ColliderRecord& c = colliders_[id];
  if (c.body != kNoId || !c.object) return;
  btVector3 lo0, hi0, lo1, hi1;
  c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo0, hi0);
  c.object->setWorldTransform(ToBt(worldPose) * Translation(c.center));
  world_->updateSingleAabb(c.object.get());
  if (!c.trigger) {
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo1, hi1);
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    WakeBodiesNear(lo0, hi0);
  }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  if (!IsCollider(id)) return;
  ColliderRecord& c = colliders_[id];
  if (c.layer == layer) return;
  c.layer = layer;
  if (c.object) {
    world_->removeCollisionObject(c.object.get());
    world_->addCollisionObject(c.object.get(), int(CollisionMatrix::LayerBit(layer)), int(matrix_.Row(layer)));
    WakeBodiesAround(*c.object);
  }
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, float friction, float bounciness, float rollingResistance) {
  if (!IsCollider(id)) return;
  ColliderRecord& c = colliders_[id];
  c.friction = friction;
  c.bounciness = bounciness;
  c.surface->friction = friction;
  c.surface->bounciness = bounciness;
  c.surface->rollingResistance = rollingResistance;
  if (c.object) {
    c.object->setFriction(friction);
    c.object->setRestitution(bounciness);
  } else if (c.body != kNoId) {
    BodyRecord& body = Body(c.body);
    if (!body.solids.empty() && body.solids.front() == id) {
      body.body->setFriction(friction);
      body.body->setRestitution(bounciness);
    }
  }
}

void* PhysicsWorld::ColliderUser(ColliderId id) const { return IsCollider(id) ? colliders_[id].user : nullptr; }
BodyId PhysicsWorld::ColliderBody(ColliderId id) const { return IsCollider(id) ? colliders_[id].body : kNoId; }
bool PhysicsWorld::ColliderIsTrigger(ColliderId id) const { return IsCollider(id) && colliders_[id].trigger; }
int PhysicsWorld::ColliderLayer(ColliderId id) const { return IsCollider(id) ? colliders_[id].layer : -1; }

Bounds PhysicsWorld::ColliderBounds(ColliderId id) {
  Bounds bounds;
  if (!IsCollider(id)) return bounds;
  const ColliderRecord& c = colliders_[id];
  const btTransform frame = c.object ? c.object->getWorldTransform() : ObjectFrame(Body(c.body)) * c.ShapeFrame();
  btVector3 lo, hi;
  c.shape->getAabb(frame, lo, hi);
  bounds.SetMinMax(FromBt(lo), FromBt(hi));
  return bounds;
}

// ---------------------------------------------------------------- bodies

BodyId PhysicsWorld::AddBody(const BodyDef& def) {
  const BodyId id = TakeSlot(bodies_, freeBodies_);
  BodyRecord& b = bodies_[id];
  b = BodyRecord{};
  b.alive = true;
  b.mass = std::max(def.mass, 1e-7f);
  b.drag = def.drag;
  b.angularDrag = def.angularDrag;
  b.useGravity = def.useGravity;
  b.kinematic = def.isKinematic;
  b.continuous = def.continuousCollision;
  b.layer = def.layer;
  b.user = def.user;
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.empty.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(int(id));
  b.body->setUserIndex2(kBodyObject);
  ContactDispatcher::SetOwner(*b.body, int(id));
  b.body->setCenterOfMassTransform(ToBt(def.pose));
  b.body->setLinearFactor(ToBt(def.linearFactor));
  b.body->setAngularFactor(ToBt(def.angularFactor));
  ApplyBodyState(b);
  AddBodyToWorld(b);
  return id;
}

void PhysicsWorld::RemoveBody(BodyId id) {
  if (!IsBody(id)) return;
  BodyRecord& b = bodies_[id];
  while (!b.joints.empty()) RemoveJoint(b.joints.back());
  while (!b.triggers.empty()) RemoveCollider(b.triggers.back());
  while (!b.solids.empty()) RemoveCollider(b.solids.back());  // each wakes what its collider touched
  TakeBodyOut(b);
  b = BodyRecord{};
  freeBodies_.push_back(id);
}

btTransform PhysicsWorld::ObjectFrame(const BodyRecord& body) const {
  if (body.hasTarget) return body.target;
  return body.body->getWorldTransform() * Translation(-body.com);
}

// Every way a body leaves the broadphase or comes back (removal, a new shape, a layer or
// kinematic change) goes through these two, and both wake what the body touches: what rested on
// it must fall once it is gone or no longer meets it, and what it now meets must feel it.
void PhysicsWorld::TakeBodyOut(BodyRecord& body) {
  WakeBodiesAround(*body.body);
  world_->removeRigidBody(body.body.get());
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& body) {
  const int group = int(CollisionMatrix::LayerBit(body.layer));
  const int mask = body.solids.empty() ? 0 : int(matrix_.Row(body.layer));
  world_->addRigidBody(body.body.get(), group, mask);
  if (body.kinematic) body.body->forceActivationState(DISABLE_DEACTIVATION);
  WakeBodiesAround(*body.body);
}

void PhysicsWorld::ApplyBodyState(BodyRecord& b) {
  btRigidBody& rb = *b.body;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  b.settled = false;
  if (b.kinematic) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
    // Flat or empty shapes give near-zero inertia on some axis, which makes the solver blow up.
    const btScalar floor = std::max(inertia.length() * btScalar(0.01), btScalar(b.mass) * btScalar(1e-4));
    inertia.setMax(btVector3(floor, floor, floor));
    rb.setCollisionFlags(flags);
    rb.setMassProps(b.mass, inertia);
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
    b.settle.Reset();
  }
  rb.updateInertiaTensor();
  b.reach = rb.getCollisionShape()->getAngularMotionDisc();
  const btScalar reach = std::max(b.reach, btScalar(kSleepSpeed / kMaxSleepTurnRate));
  rb.setSleepingThresholds(kSleepSpeed, kSleepSpeed / reach);
  rb.setDamping(DampingFor(b.drag, lastStep_), DampingFor(b.angularDrag, lastStep_));
  ApplyContinuousCollision(b);
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(b.useGravity && !b.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (!b.solids.empty()) {
    const ColliderRecord& first = colliders_[b.solids.front()];
    rb.setFriction(first.friction);
    rb.setRestitution(first.bounciness);
  }
  ContactDispatcher::UseShapeSurfaces(rb, b.solids.size() > 1);
}

// The body's shape and centre of mass follow its solid colliders. The centre of mass is the
// volume-weighted middle of their bounds, so a fragment whose vertices sit far from its
// object's origin still turns about its own middle.
void PhysicsWorld::RebuildBody(BodyId id) {
  BodyRecord& b = Body(id);
  const btTransform objectFrame = ObjectFrame(b);
  const btVector3 velocity = b.body->getLinearVelocity();
  const btVector3 angular = b.body->getAngularVelocity();
  TakeBodyOut(b);

  btVector3 com(0, 0, 0);
  btScalar weight = 0;
  for (ColliderId cid : b.solids) {
    const ColliderRecord& c = colliders_[cid];
    const Vector3 size = c.localBounds.size();
    const btScalar volume = std::max(btScalar(size.x * size.y * size.z), btScalar(1e-9));
    com += ToBt(c.local) * ToBt(c.localBounds.center) * volume;
    weight += volume;
  }
  if (weight > 0) com /= weight;

  b.compound.reset();
  btCollisionShape* shape = b.empty.get();
  if (b.solids.size() == 1 && IsIdentityRotation(colliders_[b.solids.front()].local.rotation)) {
    const ColliderRecord& c = colliders_[b.solids.front()];
    com = ToBt(c.local) * c.center;  // the shape is centred there: no compound needed
    shape = c.shape.get();
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, int(b.solids.size()));
    for (ColliderId cid : b.solids) {
      const ColliderRecord& c = colliders_[cid];
      b.compound->addChildShape(Translation(-com) * c.ShapeFrame(), c.shape.get());
    }
    shape = b.compound.get();
  }
  b.com = com;
  b.body->setCollisionShape(shape);
  b.body->setCenterOfMassTransform(objectFrame * Translation(com));
  if (b.hasTarget) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  ApplyBodyState(b);
  if (!b.kinematic) {
    b.body->setLinearVelocity(velocity);
    b.body->setAngularVelocity(angular);
  }
  AddBodyToWorld(b);
  SyncAttachedTriggers(b);
  UpdateJointFrames(id);
}

// Bullet sweeps a ball from where the body is to where the step would take it, once the body
// moves more than that ball's radius in a step, and stops it at the first thing met (a contact
// that the solver then resolves). The ball fits inside the body, so it never catches on what
// the body only grazes.
void PhysicsWorld::ApplyContinuousCollision(BodyRecord& b) {
  btRigidBody& rb = *b.body;
  btScalar radius = 0;
  if (b.continuous && !b.solids.empty()) {
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    radius = std::max(half[half.minAxis()], btScalar(1e-3));
  }
  rb.setCcdSweptSphereRadius(radius);
  rb.setCcdMotionThreshold(radius);
}

void PhysicsWorld::SetContinuousCollision(BodyId id, bool continuous) {
  BodyRecord& b = Body(id);
  b.continuous = continuous;
  ApplyContinuousCollision(b);
}

void* PhysicsWorld::BodyUser(BodyId id) const { return IsBody(id) ? bodies_[id].user : nullptr; }

Pose PhysicsWorld::BodyPose(BodyId id) { return FromBt(ObjectFrame(Body(id))); }

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
  BodyRecord& b = Body(id);
  b.hasTarget = false;
  const btTransform frame = ToBt(pose) * Translation(b.com);
  b.body->setCenterOfMassTransform(frame);
  b.body->setInterpolationWorldTransform(frame);
  Wake(b);
  world_->updateSingleAabb(b.body.get());
  SyncAttachedTriggers(b);
}

void PhysicsWorld::MoveKinematic(BodyId id, const Pose& pose) {
  BodyRecord& b = Body(id);
  if (!b.kinematic) {
    SetBodyPose(id, pose);
    return;
  }
  b.target = ToBt(pose);
  b.hasTarget = true;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodyRecord& b = Body(id);
  b.mass = std::max(mass, 1e-7f);
  if (!b.kinematic) ApplyBodyState(b);
}
float PhysicsWorld::Mass(BodyId id) const { return Body(id).mass; }

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  BodyRecord& b = Body(id);
  if (b.kinematic == kinematic) return;
  if (b.hasTarget) {
    b.body->setCenterOfMassTransform(b.target * Translation(b.com));
    b.hasTarget = false;
  }
  b.kinematic = kinematic;
  if (!kinematic) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Bullet keeps static-or-kinematic bodies apart from dynamic ones: re-adding sorts it out.
  TakeBodyOut(b);
  ApplyBodyState(b);
  AddBodyToWorld(b);
}
bool PhysicsWorld::IsKinematic(BodyId id) const { return Body(id).kinematic; }

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodyRecord& b = Body(id);
  b.useGravity = useGravity;
  b.body->setGravity(useGravity && !b.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  Wake(b);
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
  BodyRecord& b = Body(id);
  b.drag = drag;
  b.angularDrag = angularDrag;
  b.body->setDamping(DampingFor(drag, lastStep_), DampingFor(angularDrag, lastStep_));
}

void PhysicsWorld::SetFactors(BodyId id, const Vector3& linear, const Vector3& angular) {
  BodyRecord& b = Body(id);
  b.body->setLinearFactor(ToBt(linear));
  b.body->setAngularFactor(ToBt(angular));
  // Frozen axes also lose the motion they had.
  b.body->setLinearVelocity(b.body->getLinearVelocity() * ToBt(linear));
  b.body->setAngularVelocity(b.body->getAngularVelocity() * ToBt(angular));
  Wake(b);
}

void PhysicsWorld::SetBodyLayer(BodyId id, int layer) {
  BodyRecord& b = Body(id);
  if (b.layer == layer) return;
  b.layer = layer;
  TakeBodyOut(b);
  AddBodyToWorld(b);
}

Vector3 PhysicsWorld::Velocity(BodyId id) const { return FromBt(Body(id).body->getLinearVelocity()); }
Vector3 PhysicsWorld::AngularVelocity(BodyId id) const { return FromBt(Body(id).body->getAngularVelocity()); }

void PhysicsWorld::SetVelocity(BodyId id, const Vector3& velocity) {
  BodyRecord& b = Body(id);
  if (b.kinematic) return;
  b.body->setLinearVelocity(ToBt(velocity) * b.body->getLinearFactor());
  Wake(b);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& velocity) {
  BodyRecord& b = Body(id);
  if (b.kinematic) return;
  b.body->setAngularVelocity(ToBt(velocity) * b.body->getAngularFactor());
  Wake(b);
}

Vector3 PhysicsWorld::WorldCenterOfMass(BodyId id) {
  const BodyRecord& b = Body(id);
  return FromBt(ObjectFrame(b) * b.com);
}

void PhysicsWorld::AddForce(BodyId id, const Vector3& force, ForceMode mode) {
  BodyRecord& b = Body(id);
  if (b.kinematic) return;
  Wake(b);  // a settled body takes pushes only with its mass back
  btRigidBody& rb = *b.body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    case ForceMode::Acceleration: rb.applyCentralForce(f * b.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(f * b.mass); break;
  }
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& position, ForceMode mode) {
  BodyRecord& b = Body(id);
  if (b.kinematic) return;
  Wake(b);  // a settled body takes pushes only with its mass back
  btRigidBody& rb = *b.body;
  const btVector3 f = ToBt(force);
  const btVector3 arm = ToBt(position) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb.applyForce(f, arm); break;
    case ForceMode::Acceleration: rb.applyForce(f * b.mass, arm); break;
    case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb.applyImpulse(f * b.mass, arm); break;
  }
}

void PhysicsWorld::AddTorque(BodyId id, const Vector3& torque, ForceMode mode) {
  BodyRecord& b = Body(id);
  if (b.kinematic) return;
  Wake(b);  // a settled body takes pushes only with its mass back
  btRigidBody& rb = *b.body;
  const btVector3 t = ToBt(torque);
  // Mass-independent modes scale by the inertia so every body turns alike.
  const btVector3 inertia = rb.getInvInertiaDiagLocal();
  const btVector3 scale(inertia.x() > 0 ? 1 / inertia.x() : 0, inertia.y() > 0 ? 1 / inertia.y() : 0,
                        inertia.z() > 0 ? 1 / inertia.z() : 0);
  const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
  const btVector3 scaled = basis * (scale * (basis.transpose() * t));
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Acceleration: rb.applyTorque(scaled); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.applyTorqueImpulse(scaled); break;
  }
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const Vector3& position, float radius,
                                     float upwardsModifier) {
  const Vector3 push = ExplosionForceAt(WorldCenterOfMass(id), force, position, radius, upwardsModifier);
  if (push != Vector3(0.0f)) AddForce(id, push, ForceMode::Force);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodyRecord& b = Body(id);
  return !b.kinematic && b.body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) { Wake(Body(id)); }

// Woken, a body watches for stillness afresh; a settled one gets its mass back.
void PhysicsWorld::Wake(BodyRecord& body) {
  if (body.settled) {
    ApplyBodyState(body);
    return;
  }
  body.body->activate(true);
  body.settle.Reset();
}

void PhysicsWorld::PlaceTrigger(ColliderRecord& collider, const btTransform& bodyObjectFrame) {
  collider.object->setWorldTransform(bodyObjectFrame * collider.ShapeFrame());
  world_->updateSingleAabb(collider.object.get());
}

void PhysicsWorld::SyncAttachedTriggers(BodyRecord& body) {
  if (body.triggers.empty()) return;
  const btTransform frame = ObjectFrame(body);
  for (ColliderId id : body.triggers) PlaceTrigger(colliders_[id], frame);
}

void PhysicsWorld::WakeBodiesNear(const btVector3& lo, const btVector3& hi) {
  struct WakeCallback : btBroadphaseAabbCallback {
    explicit WakeCallback(PhysicsWorld& w) : world(w) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object->getUserIndex2() != kBodyObject || !world.IsBody(BodyId(object->getUserIndex()))) return true;
      BodyRecord& body = world.bodies_[std::size_t(object->getUserIndex())];
      if (!body.kinematic) world.Wake(body);
      return true;
    }
    PhysicsWorld& world;
  };
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  WakeCallback wake(*this);
  broadphase_->aabbTest(lo - margin, hi + margin, wake);
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  WakeBodiesNear(lo, hi);
}

// ---------------------------------------------------------------- joints

namespace {

// A character joint limits each axis on its own: twist in [low, high] about x, swing 1 about y,
// swing 2 about z, the angles of the limb's frame in its parent's frame. A cone with a twist
// range pushes a limb pressed between its swing limit and the floor back and forth each step, so
// a ragdoll never sleeps; separate per-axis stops hold it still. The limb is the constraint's
// first body: so ordered, the measured angles have the sign the limits are given in (a limb
// turning the negative way about `axis` meets the low twist limit). The middle axis of the x-y-z
// angle order cannot pass a quarter turn, so swing 1 stops short of it.
std::unique_ptr<btTypedConstraint> MakeCharacterConstraint(btRigidBody& limb, btRigidBody& parent,
                                                           const btTransform& limbFrame,
                                                           const btTransform& parentFrame,
                                                           const JointDef& def) {
  constexpr float kMinSpan = 0.01f;                // rad; a zero range would lock the axis
  constexpr float kMaxMiddleAngle = 0.49f * SIMD_PI;
  const float low = std::min(def.lowTwistLimit, def.highTwistLimit) * kDeg2Rad;
  const float high =
      std::max(std::max(def.lowTwistLimit, def.highTwistLimit) * kDeg2Rad, low + kMinSpan);
  const float swing1 = std::clamp(std::abs(def.swing1Limit) * kDeg2Rad, kMinSpan, kMaxMiddleAngle);
  const float swing2 = std::clamp(std::abs(def.swing2Limit) * kDeg2Rad, kMinSpan, SIMD_PI);
  auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(limb, parent, limbFrame, parentFrame);
  joint->setLinearLowerLimit(btVector3(0, 0, 0));
  joint->setLinearUpperLimit(btVector3(0, 0, 0));
  joint->setAngularLowerLimit(btVector3(low, -swing1, -swing2));
  joint->setAngularUpperLimit(btVector3(high, swing1, swing2));
  return joint;
}

}  // namespace

JointId PhysicsWorld::AddJoint(const JointDef& def) {
  if (!IsBody(def.body) || def.body == def.connected) return kNoId;
  const JointId id = TakeSlot(joints_, freeJoints_);
  JointRecord& j = joints_[id];
  j = JointRecord{};
  j.alive = true;
  j.def = def;
  if (!IsBody(def.connected)) j.def.connected = kNoId;
  BodyRecord& a = Body(def.body);
  j.anchorA = ToBt(def.anchor);
  const btTransform worldAnchor = ObjectFrame(a) * j.anchorA;
  btRigidBody* rbB = &btTypedConstraint::getFixedBody();
  btTransform frameB = worldAnchor;
  if (j.def.connected != kNoId) {
    BodyRecord& b = Body(j.def.connected);
    j.anchorB = ObjectFrame(b).inverse() * worldAnchor;
    frameB = Translation(-b.com) * j.anchorB;
    rbB = b.body.get();
    b.joints.push_back(id);
  } else {
    j.anchorB = worldAnchor;
  }
  const btTransform frameA = Translation(-a.com) * j.anchorA;
  if (def.kind == JointKind::Fixed) {
    j.constraint = std::make_unique<btFixedConstraint>(*a.body, *rbB, frameA, frameB);
  } else {
    j.constraint = MakeCharacterConstraint(*a.body, *rbB, frameA, frameB, def);
  }
  a.joints.push_back(id);
  world_->addConstraint(j.constraint.get(), !def.enableCollision);
  // A joint changes how its bodies move: asleep, they would ignore it (a limb tied to the world
  // would never swing) until something else woke them.
  Wake(a);
  if (j.def.connected != kNoId) Wake(Body(j.def.connected));
  return id;
}

void PhysicsWorld::RemoveJoint(JointId id) {
  if (!IsJoint(id)) return;
  JointRecord& j = joints_[id];
  world_->removeConstraint(j.constraint.get());
  // Released bodies must fall, even when the joint held them still and asleep.
  for (const BodyId bodyId : {j.def.body, j.def.connected}) {
    if (!IsBody(bodyId)) continue;
    std::erase(bodies_[bodyId].joints, id);
    Wake(bodies_[bodyId]);
  }
  j = JointRecord{};
  freeJoints_.push_back(id);
}

void PhysicsWorld::UpdateJointFrames(BodyId id) {
  for (JointId jid : Body(id).joints) {
    JointRecord& j = joints_[jid];
    const btTransform frameA = Translation(-Body(j.def.body).com) * j.anchorA;
    const btTransform frameB =
        j.def.connected != kNoId ? Translation(-Body(j.def.connected).com) * j.anchorB : j.anchorB;
    if (j.def.kind == JointKind::Fixed) {
      static_cast<btFixedConstraint*>(j.constraint.get())->setFrames(frameA, frameB);
    } else {
      static_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get())->setFrames(frameA, frameB);
    }
  }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::ApplyKinematicTargets(float dt) {
  (void)dt;
  for (BodyRecord& b : bodies_) {
    if (!b.alive || !b.kinematic) continue;
    // Bullet derives a kinematic body's velocity from its last pose to this one, so dynamic
    // bodies in its way are pushed instead of overlapped.
    if (b.hasTarget) {
      b.body->setWorldTransform(b.target * Translation(b.com));
      b.hasTarget = false;
      world_->updateSingleAabb(b.body.get());
      SyncAttachedTriggers(b);
      WakeBodiesAround(*b.body);  // settled bodies in its way are held like static ones
    }
  }
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f)) return;
  if (dt != lastStep_) {
    lastStep_ = dt;
    for (BodyRecord& b : bodies_) {
      if (b.alive) b.body->setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    }
  }
  ApplyKinematicTargets(dt);
  world_->stepSimulation(dt, 0, dt);
  ApplyRollingResistance(*dispatcher_);
  lastContactTests_ = dispatcher_->TakeContactTests();
  for (BodyRecord& b : bodies_) {
    if (b.alive && !b.kinematic && !b.triggers.empty() && b.body->isActive()) SyncAttachedTriggers(b);
  }
  CollectContacts();
  WakeSettledBodiesTouched();
  SettleStillBodies(dt);
}

// The debris rule (see SettleWatch): a body that has stayed in place for a while sleeps on its
// own, whatever its neighbours do. Its group of touching bodies would keep it awake, so it leaves
// the group: until woken it is held like a static collider, which its neighbours rest on, and
// no pair between it and other resting things is tested.
void PhysicsWorld::SettleStillBodies(float dt) {
  for (BodyRecord& b : bodies_) {
    if (!b.alive || b.kinematic || b.settled) continue;
    btRigidBody& rb = *b.body;
    if (!rb.isActive()) {
      b.settle.Reset();
      b.speedBefore = 0.0f;
      continue;
    }
    b.speedBefore = float(rb.getLinearVelocity().length());
    if (b.settle.StillAfter(rb.getWorldTransform(), b.reach, dt)) Settle(b);
  }
}

void PhysicsWorld::Settle(BodyRecord& b) {
  btRigidBody& rb = *b.body;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setMassProps(0, btVector3(0, 0, 0));
  rb.updateInertiaTensor();
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  rb.forceActivationState(ISLAND_SLEEPING);
  b.settled = true;
  b.speedBefore = 0.0f;
}

// A settled body wakes when an awake body starts or stops touching it (a piece lands on it, or
// what it lay on falls away), when one touching it moves faster than a resting body ever does,
// before the step or after it, and when a body its joint ties it to does.
void PhysicsWorld::WakeSettledBodiesTouched() {
  constexpr float kHitSpeed = 0.5f;  // m/s
  const auto moving = [this](const btCollisionObject& object) {
    if (object.getUserIndex2() != kBodyObject || !object.isActive()) return false;
    const BodyRecord& body = bodies_[std::size_t(object.getUserIndex())];
    return !body.kinematic && std::max(body.speedBefore, float(body.body->getLinearVelocity().length())) > kHitSpeed;
  };
  const auto wakeIfSettled = [this](const btCollisionObject& object) {
    if (object.getUserIndex2() != kBodyObject) return;
    BodyRecord& body = bodies_[std::size_t(object.getUserIndex())];
    if (body.settled) Wake(body);
  };
  for (const ContactEvent& event : tracker_.Events()) {
    if (event.phase == ContactPhase::Stay || event.pair.trigger) continue;
    const BodyId a = ColliderBody(event.pair.a), b = ColliderBody(event.pair.b);
    if (a == kNoId || b == kNoId) continue;
    const btRigidBody& bodyA = *Body(a).body;
    const btRigidBody& bodyB = *Body(b).body;
    if (bodyB.isActive() && !Body(b).kinematic) wakeIfSettled(bodyA);
    if (bodyA.isActive() && !Body(a).kinematic) wakeIfSettled(bodyB);
  }
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    if (manifold->getNumContacts() == 0) continue;
    if (moving(*manifold->getBody0())) wakeIfSettled(*manifold->getBody1());
    if (moving(*manifold->getBody1())) wakeIfSettled(*manifold->getBody0());
  }
  for (const JointRecord& joint : joints_) {
    if (!joint.alive || joint.def.connected == kNoId) continue;
    const btRigidBody& a = *Body(joint.def.body).body;
    const btRigidBody& b = *Body(joint.def.connected).body;
    if (moving(a)) wakeIfSettled(b);
    if (moving(b)) wakeIfSettled(a);
  }
}

std::uint64_t PhysicsWorld::ColliderOrder(ColliderId id) const { return Collider(id).order; }

ColliderId PhysicsWorld::Resolve(const btCollisionObject* object, int childIndex) const {
  if (!object) return kNoId;
  const int index = object->getUserIndex();
  if (object->getUserIndex2() == kColliderObject) {
    return IsCollider(ColliderId(index)) ? ColliderId(index) : kNoId;
  }
  if (!IsBody(BodyId(index))) return kNoId;
  const BodyRecord& b = bodies_[index];
  if (b.solids.empty()) return kNoId;
  if (!b.compound) return b.solids.front();
  if (childIndex >= 0 && childIndex < int(b.solids.size())) return b.solids[childIndex];
  return b.solids.size() == 1 ? b.solids.front() : kNoId;
}

void PhysicsWorld::CollectContacts() {
  tracker_.BeginStep();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    const bool trigger =
        ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    // The points of one manifold nearly always belong to one collider pair (only a body of
    // several colliders spreads them over its children): runs of one pair go in as one report.
    ColliderId runA = kNoId, runB = kNoId;
    bool runTouching = false;
    btVector3 runImpulse(0, 0, 0);
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      const ColliderId ca = Resolve(a, point.m_index0);
      const ColliderId cb = Resolve(b, point.m_index1);
      if (ca == kNoId || cb == kNoId) continue;
      if (ca != runA || cb != runB) {
        if (runA != kNoId) tracker_.Add(runA, runB, trigger, runTouching, m, FromBt(runImpulse));
        runA = ca, runB = cb, runTouching = false, runImpulse.setZero();
      }
      runTouching = runTouching || point.getDistance() <= kTouchDistance;
      if (!trigger) runImpulse += point.m_normalWorldOnB * point.getAppliedImpulse();
    }
    if (runA != kNoId) tracker_.Add(runA, runB, trigger, runTouching, m, FromBt(runImpulse));
  }
  tracker_.EndStep();
  FillEventPoints();
}

void PhysicsWorld::FillEventPoints() {
  eventPoints_.clear();
  eventPointRanges_.clear();
  for (const ContactEvent& event : tracker_.Events()) {
    const auto first = std::uint32_t(eventPoints_.size());
    if (event.phase == ContactPhase::Enter && !event.pair.trigger && event.pair.manifold >= 0) {
      const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(event.pair.manifold);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        const ColliderId ca = Resolve(manifold->getBody0(), point.m_index0);
        const ColliderId cb = Resolve(manifold->getBody1(), point.m_index1);
        const bool straight = ca == event.pair.a && cb == event.pair.b;
        const bool swapped = ca == event.pair.b && cb == event.pair.a;
        if (!straight && !swapped) continue;
        WorldContactPoint out;
        out.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
        out.normal = FromBt(straight ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        out.separation = point.getDistance();
        eventPoints_.push_back(out);
      }
    }
    eventPointRanges_.push_back({first, std::uint32_t(eventPoints_.size()) - first});
  }
}

std::span<const WorldContactPoint> PhysicsWorld::EventPoints(std::size_t eventIndex) const {
  if (eventIndex >= eventPointRanges_.size()) return {};
  const auto [first, count] = eventPointRanges_[eventIndex];
  return std::span<const WorldContactPoint>(eventPoints_.data() + first, count);
}

// ---------------------------------------------------------------- debug view

void PhysicsWorld::DebugLines(std::vector<DebugLine>& out) {
  out.clear();
  LineCollector collector(out);
  world_->setDebugDrawer(&collector);
  world_->debugDrawWorld();
  world_->setDebugDrawer(nullptr);
}

}  // namespace platform
