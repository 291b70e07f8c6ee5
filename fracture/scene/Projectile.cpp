/*
 * Replaces the last shot with a new one on each press of FireKey and does nothing while no
 * template is assigned.
 */
#include "fracture/scene/Projectile.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace fracture {

void Projectile::Visit(platform::Visitor& v) {
  v.Field("projectile", projectile);
  v.Field("initialVelocity", initialVelocity);
  v.Field("FireKey", FireKey);
}

void Projectile::Update() {
  if (!platform::Input::KeyPressed(FireKey) || !projectile) return;
  // Clearing comes before the new shot is made, so that one is spared. The search goes by tag, so
  // an untagged shot would stay in the scene.
  for (platform::GameObject* earlier : platform::GameObject::FindGameObjectsWithTag("Projectile"))
    platform::Destroy(earlier);
  platform::GameObject* shot = platform::Instantiate(*projectile, transform()->position(),
                                                     platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  if (auto* body = shot->GetComponent<platform::Rigidbody>())
    body->SetVelocity(transform()->forward() * initialVelocity);
}

}  // namespace fracture
