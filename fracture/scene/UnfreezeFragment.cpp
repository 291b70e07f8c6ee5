/*
 * Lets a frozen fragment go when it is hit hard enough or meets a trigger. Both event handlers
 * check isFrozen and the tag filter, then call Unfreeze, which frees this fragment or its whole
 * group and runs this fragment's listeners alone. The flag is cleared on each freed fragment, so
 * later events on the group are ignored and do not notify again.
 */
#include "fracture/scene/UnfreezeFragment.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace fracture {

void UnfreezeFragment::Visit(platform::Visitor& v) {
  v.Field("triggerOptions", triggerOptions);
  v.Field("unfreezeAll", unfreezeAll);
  v.Field("onFractureCompleted", onFractureCompleted);
  v.Field("isFrozen", isFrozen);
}

bool UnfreezeFragment::TagAllowed(const platform::GameObject& other) const {
  return !triggerOptions.filterCollisionsByTag || triggerOptions.IsTagAllowed(other.tag());
}

void UnfreezeFragment::OnCollisionEnter(const platform::Collision& collision) {
  // Reading contact 0 below needs at least one contact.
  if (!isFrozen || collision.contactCount() == 0) return;
  // Impulse over step gives the average force: an impulse of 1 in a step of 0.25 is 4, which
  // passes a minimum of 3 but not one of 4.
  const float force = glm::length(collision.impulse) / platform::Time::fixedDeltaTime;
  const platform::ContactPoint& contact = collision.GetContact(0);
  platform::Collider* other = contact.otherCollider != nullptr ? contact.otherCollider : collision.collider;
  if (force > triggerOptions.minimumCollisionForce && other != nullptr && TagAllowed(*other->gameObject()))
    Unfreeze();
}

void UnfreezeFragment::OnTriggerEnter(platform::Collider& other) {
  if (!isFrozen) return;
  if (TagAllowed(*other.gameObject())) Unfreeze();
}

void UnfreezeFragment::Unfreeze() {
  platform::Transform* parent = transform()->parent();
  if (unfreezeAll && parent != nullptr) {
    for (UnfreezeFragment* fragment : parent->gameObject()->GetComponentsInChildren<UnfreezeFragment>())
      fragment->UnfreezeThis();
  } else {
    UnfreezeThis();
  }
  // Copied: a listener may change this component.
  const std::vector<std::function<void()>> listeners = onFractureCompleted;
  for (const auto& listener : listeners) {
    if (listener) listener();
  }
}

void UnfreezeFragment::UnfreezeThis() {
  if (auto* body = GetComponent<platform::Rigidbody>()) body->SetConstraints(platform::kRigidbodyConstraintsNone);
  isFrozen = false;
}

}  // namespace fracture
