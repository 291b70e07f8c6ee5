#pragma once
// Holds the mesh an object shows (and that its mesh collider may use). The mesh is shared: the
// fragments of one cut hand out their own meshes, copies of a template share the original's.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;

  void Visit(Visitor& v) override { v.Field("sharedMesh", sharedMesh); }
};

}  // namespace platform
