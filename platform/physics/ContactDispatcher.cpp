#include "platform/physics/ContactDispatcher.h"

#include "platform/physics/HullContact.h"

namespace platform {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration& configuration)
    : btCollisionDispatcher(&configuration),
      hullContacts_(std::make_unique<HullContactAlgorithm::CreateFunc>()),
      restingPairs_(std::make_unique<RestingPairCache>(*this, configuration, hullContacts_.get())) {}

ContactDispatcher::~ContactDispatcher() = default;

bool ContactDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const int owner = a->getUserIndex3();
  if (owner >= 0 && owner == b->getUserIndex3()) return false;
  if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
  const bool trigger =
      ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
  if (trigger) return true;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
  return a->isActive() || b->isActive();
}

}  // namespace platform
