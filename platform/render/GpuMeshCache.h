#pragma once
// The GPU copies of CPU meshes. A copy is made the first time a mesh is drawn, remade when the
// mesh's Version() moves, and freed by Collect() once the last owner of the mesh lets it go, so
// the fragments of a destroyed building take their buffers with them.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GpuMesh.h"
#include "platform/render/Mesh.h"

namespace platform {

class GpuMeshCache {
 public:
  /// The up-to-date GPU copy of `mesh` (needs a current GL context).
  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  /// Frees the copies of meshes nobody owns any more. Cheap; call once per frame.
  void Collect();
  size_t Size() const { return entries_.size(); }

  /// Fills `vertices`, `indices` and `submeshes` from a CPU mesh: the vertex records in the
  /// 32-byte layout and the triangle submeshes with their base vertices applied. Non-triangle
  /// submeshes become empty ranges so submesh numbers stay those of the mesh.
  static void Convert(const Mesh& mesh, std::vector<GpuVertex>& vertices,
                      std::vector<std::uint32_t>& indices, std::vector<SubmeshRange>& submeshes);

 private:
  struct Entry {
    std::weak_ptr<const Mesh> owner;
    std::uint64_t version = 0;
    std::unique_ptr<GpuMesh> gpu;
  };
  std::unordered_map<const Mesh*, Entry> entries_;
  // Scratch for conversions, kept so re-uploads do not allocate.
  std::vector<GpuVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<SubmeshRange> submeshes_;
};

}  // namespace platform
