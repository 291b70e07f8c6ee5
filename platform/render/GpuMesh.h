#pragma once
// A mesh in GPU buffers: one interleaved vertex buffer in the 32-byte MeshVertex layout
// (position, normal, uv), 32-bit indices and the index ranges of its submeshes.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

namespace platform {

/// Memory image of one vertex, identical to the fracture library's MeshVertex, so CPU vertex
/// lists go to the GPU with one copy.
struct GpuVertex {
  Vector3 position{0.0f};
  Vector3 normal{0.0f};
  Vector2 uv{0.0f};
};
static_assert(sizeof(GpuVertex) == 32, "GpuVertex is a buffer format");

struct SubmeshRange {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Replaces the buffer contents. Submesh ranges past the index count are clipped to it.
  void Upload(std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices,
              std::span<const SubmeshRange> submeshes);
  unsigned VertexArray() const { return vertexArray_; }
  int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
  const SubmeshRange& Submesh(int index) const { return submeshes_[static_cast<size_t>(index)]; }
  const Bounds& LocalBounds() const { return bounds_; }
  /// Different after every upload of any mesh, so a renderer can tell that what it drew from
  /// this mesh (a cached shadow map) is out of date even if the same address is reused.
  std::uint64_t Serial() const { return serial_; }
  /// Which instance buffer the vertex array's per-instance attributes point at, as a token its
  /// renderer chose (0: none). Only a renderer sets it, once it has pointed them there.
  std::uint64_t InstanceLayout() const { return instanceLayout_; }
  void SetInstanceLayout(std::uint64_t token) const { instanceLayout_ = token; }

 private:
  static inline std::uint64_t nextSerial_ = 1;
  std::uint64_t serial_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  std::vector<SubmeshRange> submeshes_;
  Bounds bounds_;
  mutable std::uint64_t instanceLayout_ = 0;
};

}  // namespace platform
