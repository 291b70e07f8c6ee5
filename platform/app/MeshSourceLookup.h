#pragma once
// Tells physics which mesh an object shows: the shared mesh of its MeshFilter. Physics fits
// capsules to it and builds convex colliders from it, yet must not depend on the renderer, so
// the bridge sits here, where both meet. Header-only: a scene test that links physics and the
// CPU mesh type can install it without the rest of the app.

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/physics/MeshSource.h"
#include "platform/render/MeshFilter.h"

namespace platform {

inline std::shared_ptr<Mesh> MeshOfFilter(const GameObject& object) {
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  return filter != nullptr ? filter->sharedMesh : nullptr;
}

inline void InstallMeshSourceLookup() { MeshSource::SetLookup(&MeshOfFilter); }

}  // namespace platform
