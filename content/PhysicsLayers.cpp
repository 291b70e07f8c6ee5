/*
 * Sets up the scene's layers; "Floor" and "AimRig" are found by name, so they must exist first.
 */
#include "content/PhysicsLayers.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "weapons/RaycastAndMoveSphere.h"

namespace game::content {

using platform::GameObject;

void ConfigurePhysicsLayers() {
  // The last argument means ignore: true for every layer but the floor's.
  for (int layer = 0; layer < platform::kLayerCount; ++layer)
    platform::Physics::IgnoreLayerCollision(kVanishingLayer, layer, layer != kFloorLayer);
  if (GameObject* floor = GameObject::Find("Floor")) floor->SetLayer(kFloorLayer);
  if (GameObject* rig = GameObject::Find("AimRig"))
    if (auto* aim = rig->GetComponent<RaycastAndMoveSphere>()) aim->raycastLayers |= 1 << kFloorLayer;
}

}  // namespace game::content
