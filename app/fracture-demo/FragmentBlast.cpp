/*
 * Frees the pieces of a finished fracture and pushes them apart. AddFragmentBlast hooks two
 * listeners to the component: one records where the break was triggered, the other runs
 * BlastFragments there on completion.
 */
#include "app/fracture-demo/FragmentBlast.h"

#include <algorithm>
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
    // The kinematic test also removes duplicates: a body with two colliders in the sphere is
    // released at the first and skipped at the second.
    if (body == nullptr || !body->isKinematic() || !body->CompareTag("Fragment")) continue;
    body->SetIsKinematic(false);
    released.push_back(body);
  }
  for (platform::Rigidbody* body : released) {
    const platform::Vector3 away = body->worldCenterOfMass() - point;
    const float distance = glm::length(away);
    // With speed 5 and radius 3, a piece 1.5 away gets 2.5 m/s. A collider can overlap the sphere
    // while its centre of mass lies outside, hence the clamp at 0.
    const float falloff = std::max(0.0f, 1.0f - distance / settings.radius);
    const platform::Vector3 outward = distance > 1e-4f ? away / distance : platform::kUp;
    const platform::Vector3 direction = glm::normalize(outward * (1.0f - settings.upwards) + platform::kUp * settings.upwards);
    body->AddForce(direction * (settings.speed * falloff), platform::ForceMode::VelocityChange);
  }
}

void AddFragmentBlast(Fracture& fracture, const BlastSettings& settings) {
  // The trigger's point, kept until the fracture completes (later, for an asynchronous one).
  auto point = std::make_shared<platform::Vector3>(0.0f);
  fracture.callbackOptions.onFracture.push_back(
      [point](platform::Collider*, platform::GameObject*, const platform::Vector3& at) { *point = at; });
  fracture.callbackOptions.onCompleted.push_back([point, settings] { BlastFragments(*point, settings); });
}

}  // namespace fracture::demo
