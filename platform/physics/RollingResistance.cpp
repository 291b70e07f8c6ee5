#include "platform/physics/RollingResistance.h"

#include "platform/physics/ContactDispatcher.h"

namespace platform {

namespace {

// Below this relative turn rate nothing rolls visibly; the pass leaves it alone.
constexpr btScalar kMinRoll = btScalar(1e-4);  // rad/s

// The shape a point lies on: on a body of several colliders, the child the point's index names.
const btCollisionShape& ShapeAt(const btCollisionObject& object, int index) {
  const btCollisionShape& shape = *object.getCollisionShape();
  if (!shape.isCompound()) return shape;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  return index >= 0 && index < compound.getNumChildShapes() ? *compound.getChildShape(index) : shape;
}

const ContactDispatcher::Surface* SurfaceAt(const btCollisionObject& object, int index) {
  return static_cast<const ContactDispatcher::Surface*>(ShapeAt(object, index).getUserPointer());
}

// Whether any shape of the object may be round; hull and box pairs, most of a heap of fracture
// pieces, are passed over without reading their points.
bool MayBeRound(const btCollisionObject& object) {
  const btCollisionShape& shape = *object.getCollisionShape();
  return shape.isCompound() || RoundRadius(shape) > 0;
}

// A body the pass may turn: dynamic and awake (settled and sleeping bodies hold still).
btRigidBody* Turnable(const btCollisionObject& object) {
  btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(&object));
  if (!body || body->isStaticOrKinematicObject() || !body->isActive()) return nullptr;
  return body;
}

// The resisting length of a point (resistance × round radius), m.
btScalar ResistingLength(const btCollisionObject& a, const btCollisionObject& b, const btManifoldPoint& point) {
  const ContactDispatcher::Surface* sa = SurfaceAt(a, point.m_index0);
  const ContactDispatcher::Surface* sb = SurfaceAt(b, point.m_index1);
  const btScalar radius = (sa ? sa->roundRadius : 0) + (sb ? sb->roundRadius : 0);
  if (!(radius > 0)) return 0;
  const btScalar resistance = ((sa ? sa->rollingResistance : 0) + (sb ? sb->rollingResistance : 0)) * btScalar(0.5);
  return resistance * radius;
}

// A kinematic body's turn counts too: a piece on a turning platform rolls against the platform.
btVector3 AngularVelocity(const btCollisionObject& object) {
  const btRigidBody* body = btRigidBody::upcast(&object);
  return body ? body->getAngularVelocity() : btVector3(0, 0, 0);
}

// How much a unit angular impulse about `axis` changes the body's turn rate about it.
btScalar TurnPerImpulse(const btRigidBody* body, const btVector3& axis) {
  if (!body) return 0;
  return axis.dot(body->getInvInertiaTensorWorld() * axis * body->getAngularFactor());
}

void ResistRoll(const btPersistentManifold& manifold, btRigidBody* a, btRigidBody* b) {
  const btCollisionObject& objectA = *manifold.getBody0();
  const btCollisionObject& objectB = *manifold.getBody1();
  btScalar angularImpulse = 0;
  btVector3 normal(0, 0, 0);
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    if (!(point.m_appliedImpulse > 0)) continue;
    const btScalar length = ResistingLength(objectA, objectB, point);
    if (!(length > 0)) continue;
    angularImpulse += length * point.m_appliedImpulse;
    normal += point.m_normalWorldOnB * point.m_appliedImpulse;
  }
  if (!(angularImpulse > 0) || normal.length2() < SIMD_EPSILON) return;
  normal.normalize();

  const btVector3 relative = AngularVelocity(objectA) - AngularVelocity(objectB);
  const btVector3 roll = relative - normal * relative.dot(normal);
  const btScalar rate = roll.length();
  if (rate < kMinRoll) return;
  const btVector3 axis = roll / rate;
  const btScalar turn = TurnPerImpulse(a, axis) + TurnPerImpulse(b, axis);
  if (!(turn > 0)) return;
  const btScalar impulse = btMin(angularImpulse, rate / turn);  // stops the roll, never reverses it
  if (a) a->applyTorqueImpulse(-axis * impulse);
  if (b) b->applyTorqueImpulse(axis * impulse);
}

}  // namespace

btScalar RoundRadius(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: return static_cast<const btCapsuleShape&>(shape).getRadius();
    default: return 0;
  }
}

void ApplyRollingResistance(btDispatcher& dispatcher) {
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    if (manifold.getNumContacts() == 0) continue;
    btRigidBody* a = Turnable(*manifold.getBody0());
    btRigidBody* b = Turnable(*manifold.getBody1());
    if (!a && !b) continue;
    if (MayBeRound(*manifold.getBody0()) || MayBeRound(*manifold.getBody1())) ResistRoll(manifold, a, b);
  }
}

}  // namespace platform
