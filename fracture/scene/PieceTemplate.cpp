/*
 * Fits a piece template with what a cut object's pieces need, taking look, collision and damping
 * from the source object. The source's components are read without null checks, so callers first
 * have scene_setup::MissingParts confirm a renderer, a collider and a rigid body. The returned
 * body lets a caller add its own settings, such as frozen constraints.
 */
#include "fracture/scene/PieceTemplate.h"

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

platform::Rigidbody* AddPieceComponents(platform::GameObject* piece, const platform::Component& source,
                                        const std::shared_ptr<platform::Material>& insideMaterial) {
  piece->AddComponent<platform::MeshFilter>();
  auto* renderer = piece->AddComponent<platform::MeshRenderer>();
  const auto* ownRenderer = source.GetComponent<platform::MeshRenderer>();
  // Order matters: the first entry draws the original surface, the second the cut faces.
  renderer->sharedMaterials = {ownRenderer->sharedMaterial(), insideMaterial};
  renderer->castShadows = ownRenderer->castShadows;
  const auto* ownCollider = source.GetComponent<platform::Collider>();
  auto* collider = piece->AddComponent<platform::MeshCollider>();
  collider->SetConvex(true);
  collider->SetSharedMaterial(ownCollider->sharedMaterial());
  collider->SetIsTrigger(ownCollider->isTrigger());
  const auto* ownBody = source.GetComponent<platform::Rigidbody>();
  auto* body = piece->AddComponent<platform::Rigidbody>();
  body->SetDrag(ownBody->drag());
  body->SetAngularDrag(ownBody->angularDrag());
  body->SetUseGravity(ownBody->useGravity());
  return body;
}

}  // namespace fracture
