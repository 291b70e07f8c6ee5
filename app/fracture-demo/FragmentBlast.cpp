#include "app/fracture-demo/FragmentBlast.h"

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace fracture::demo {

void BlastFragments(const platform::Vector3& point, const BlastSettings& settings) {
  std::vector<platform::Rigidbody*> released;
  for (platform::Collider* collider : platform::Physics::OverlapSphere(point, settings.radius)) {
    platform::Rigidbody* body = collider->attachedRigidbody();
    if (body == nullptr || !body->isKinematic() || !body->CompareTag("Fragment")) continue;
    body->SetIsKinematic(false);
    released.push_back(body);
  }
  for (platform::Rigidbody* body : released)
    body->AddExplosionForce(settings.force, point, settings.radius, settings.upwardsModifier);
}

void AddFragmentBlast(Fracture& fracture, const BlastSettings& settings) {
  // The trigger's point, kept until the fracture completes (later, for an asynchronous one).
  auto point = std::make_shared<platform::Vector3>(0.0f);
  fracture.callbackOptions.onFracture.push_back(
      [point](platform::Collider*, platform::GameObject*, const platform::Vector3& at) { *point = at; });
  fracture.callbackOptions.onCompleted.push_back([point, settings] { BlastFragments(*point, settings); });
}

}  // namespace fracture::demo
