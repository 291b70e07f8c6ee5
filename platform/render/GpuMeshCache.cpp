/*
 * Turns CPU meshes into GPU copies and keeps them, keyed by mesh address. Get checks the stored
 * owner and version against the mesh and, when they no longer fit, runs Convert into the cache's
 * scratch vectors and uploads the result. Collect drops the entries whose mesh has died. Both can
 * create or delete GL objects, so they need a current GL context.
 */
#include "platform/render/GpuMeshCache.h"

#include <cstring>

namespace platform {

namespace {

// True when stream 0 already holds records in the GpuVertex memory image.
bool HasGpuLayout(const Mesh& mesh) {
  const auto& layout = mesh.GetVertexAttributes();
  if (layout.size() != 3 || mesh.GetVertexBufferStride(0) != static_cast<int>(sizeof(GpuVertex)))
    return false;
  const VertexAttribute order[3] = {VertexAttribute::Position, VertexAttribute::Normal,
                                    VertexAttribute::TexCoord0};
  const int dimensions[3] = {3, 3, 2};
  // Byte offsets of tightly packed floats: position ends at 12, normal at 24 and uv at 32, the
  // stride checked above.
  const int offsets[3] = {0, 12, 24};
  for (int i = 0; i < 3; ++i) {
    const VertexAttributeDescriptor& d = layout[static_cast<size_t>(i)];
    if (d.attribute != order[i] || d.format != VertexAttributeFormat::Float32 ||
        d.dimension != dimensions[i] || d.stream != 0 || d.offset != offsets[i])
      return false;
  }
  return true;
}

}  // namespace

void GpuMeshCache::Convert(const Mesh& mesh, std::vector<GpuVertex>& vertices,
                           std::vector<std::uint32_t>& indices,
                           std::vector<SubmeshRange>& submeshes) {
  const auto count = static_cast<size_t>(mesh.VertexCount());
  vertices.resize(count);
  if (HasGpuLayout(mesh)) {
    std::memcpy(vertices.data(), mesh.GetVertexBufferData(0).data(), count * sizeof(GpuVertex));
  } else {
    std::vector<Vector3> positions = mesh.GetVertices();
    std::vector<Vector3> normals = mesh.GetNormals();
    std::vector<Vector2> uvs = mesh.GetUVs();
    for (size_t i = 0; i < count; ++i) {
      // An attribute the mesh lacks, or has too few values of, is filled with zeros.
      vertices[i].position = i < positions.size() ? positions[i] : Vector3(0.0f);
      vertices[i].normal = i < normals.size() ? normals[i] : Vector3(0.0f);
      vertices[i].uv = i < uvs.size() ? uvs[i] : Vector2(0.0f);
    }
  }
  const std::span<const std::uint32_t> raw = mesh.GetIndexBuffer();
  indices.clear();
  indices.reserve(raw.size());
  submeshes.clear();
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const SubMeshDescriptor& sub = mesh.GetSubMesh(s);
    const auto start = static_cast<std::uint32_t>(indices.size());
    if (sub.topology == MeshTopology::Triangles) {
      for (int i = 0; i < sub.indexCount; ++i) {
        // Summed in signed 64 bits so that a negative base vertex cannot wrap: index 2 with base
        // -5 gives -3, which is caught below and written as 0. Writing something for every index
        // keeps the later triangles in step.
        const std::int64_t index =
            static_cast<std::int64_t>(raw[static_cast<size_t>(sub.indexStart + i)]) + sub.baseVertex;
        // Mesh validates indices when they are set; a stray one is dropped rather than read
        // out of the vertex buffer by the GPU.
        indices.push_back(index >= 0 && static_cast<size_t>(index) < count
                              ? static_cast<std::uint32_t>(index)
                              : 0u);
      }
    }
    // Submeshes of 6 triangle indices, 4 line indices and 3 triangle indices give {0, 6}, {6, 0}
    // and {6, 3}.
    submeshes.push_back({start, static_cast<std::uint32_t>(indices.size()) - start});
  }
}

const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  Entry& entry = entries_[mesh.get()];
  const bool stale = entry.gpu == nullptr || entry.owner.expired() || entry.version != mesh->Version();
  if (stale) {
    // An expired owner means another mesh now lives at this address, so it gets a fresh GpuMesh; a
    // mere version change refills the old one and keeps its vertex array.
    if (entry.gpu == nullptr || entry.owner.expired()) entry.gpu = std::make_unique<GpuMesh>();
    entry.owner = mesh;
    entry.version = mesh->Version();
    Convert(*mesh, vertices_, indices_, submeshes_);
    entry.gpu->Upload(vertices_, indices_, submeshes_);
  }
  // The GpuMesh sits on the heap, so the reference survives a rehash of the map, but not the
  // Collect that follows the mesh's death.
  return *entry.gpu;
}

void GpuMeshCache::Collect() {
  std::erase_if(entries_, [](const auto& item) { return item.second.owner.expired(); });
}

}  // namespace platform
