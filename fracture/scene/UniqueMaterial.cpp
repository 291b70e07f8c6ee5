/*
 * Detaches a renderer from shared materials by copying them in place.
 */
#include "fracture/scene/UniqueMaterial.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

void UniqueMaterial::Start() {
  auto* renderer = GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return;
  for (platform::MaterialRef& material : renderer->sharedMaterials) {
    // The loop variable is a reference, so this replaces the renderer's own slot. Empty slots stay
    // empty, and two slots sharing one material get separate copies.
    if (material != nullptr) material = std::make_shared<platform::Material>(*material);
  }
}

}  // namespace fracture
