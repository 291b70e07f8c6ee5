/*
 * Filters pairs of collision objects, picks the test for triggers and mixes the surfaces of
 * contact points. needsCollision rejects pairs first, findAlgorithm then chooses a test for those
 * left, and new points get averaged friction and restitution. For objects marked by
 * UseShapeSurfaces, MixShapeSurfaces overwrites those averages with the values of the shapes
 * touched. The mixing callbacks are Bullet globals set by the constructor, so they apply to every
 * Bullet world in the process.
 */
#include "platform/physics/ContactDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "platform/physics/HullContact.h"
#include "platform/physics/TriggerOverlap.h"

namespace platform {

namespace {

// Replaces Bullet's default product of the two: 0.6 and 0.4 give 0.5 here instead of 0.24.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// The cast is unchecked, so a shape's user pointer must be null or a Surface put there by
// SetSurface.
const ContactDispatcher::Surface* ShapeSurface(const btCollisionObjectWrapper* side) {
  return static_cast<const ContactDispatcher::Surface*>(side->getCollisionShape()->getUserPointer());
}

// Called for each new point of an object that uses its shapes' surfaces; the wrapper of a body
// of several colliders holds the one child shape the point lies on.
bool MixShapeSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* side0, int, int,
                      const btCollisionObjectWrapper* side1, int, int) {
  btScalar friction = 0, bounciness = 0;
  for (const btCollisionObjectWrapper* side : {side0, side1}) {
    const ContactDispatcher::Surface* surface = ShapeSurface(side);
    const btCollisionObject& object = *side->getCollisionObject();
    // Bullet makes this call when either object has the flag, so each side is checked by itself. A
    // marked shape with friction 0.8 against a plain object with 0.4 gives 0.6.
    const bool own = (object.getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) && surface;
    friction += own ? surface->friction : object.getFriction();
    bounciness += own ? surface->bounciness : object.getRestitution();
  }
  point.m_combinedFriction = friction * btScalar(0.5);
  point.m_combinedRestitution = bounciness * btScalar(0.5);
  return true;
}

}  // namespace

// restingPairs_ receives the raw pointer of hullContacts_, so hullContacts_ must be declared
// first: it is then built earlier and destroyed later.
ContactDispatcher::ContactDispatcher(btCollisionConfiguration& configuration)
    : btCollisionDispatcher(&configuration),
      hullContacts_(std::make_unique<HullContactAlgorithm::CreateFunc>()),
      restingPairs_(std::make_unique<RestingPairCache>(*this, configuration, hullContacts_.get())) {
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  gContactAddedCallback = &MixShapeSurfaces;
}

void ContactDispatcher::UseShapeSurfaces(btCollisionObject& object, bool use) {
  const int flag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  object.setCollisionFlags(use ? object.getCollisionFlags() | flag : object.getCollisionFlags() & ~flag);
}

ContactDispatcher::~ContactDispatcher() = default;

btCollisionAlgorithm* ContactDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                      const btCollisionObjectWrapper* body1,
                                                      btPersistentManifold* sharedManifold,
                                                      ebtDispatcherQueryType queryType) {
  // Only contact point queries may take the trigger test; closest point queries go on to Bullet's
  // table.
  if (queryType == BT_CONTACT_POINT_ALGORITHMS && TriggerOverlapAlgorithm::Handles(*body0, *body1, sharedManifold))
    return TriggerOverlapAlgorithm::Create(*this, *body0, *body1);
  return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
}

bool ContactDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const int owner = a->getUserIndex3();
  // Unowned objects carry -1, and the test for owner >= 0 keeps two of them from counting as one
  // body: 7 and 7 are rejected, -1 and -1 go on.
  if (owner >= 0 && owner == b->getUserIndex3()) return false;
  if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
  const bool trigger =
      ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
  // Must come before the static and activity tests below, which would drop a trigger resting
  // against a static or sleeping object.
  if (trigger) return true;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
  return a->isActive() || b->isActive();
}

}  // namespace platform
