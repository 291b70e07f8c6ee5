#pragma once
// The vertex record of the fracture library. Its memory image is also the vertex format of every
// mesh the library builds (position at byte 0, normal at 12, first texture coordinate at 24), so
// vertex lists go to the engine mesh in one block copy.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/math/Math.h"

namespace fracture {

struct MeshVertex {
  platform::Vector3 position{0.0f};  ///< object space
  platform::Vector3 normal{0.0f};
  platform::Vector2 uv{0.0f};  ///< first texture coordinate set

  MeshVertex() = default;
  /// A vertex with zero normal and zero texture coordinate.
  explicit MeshVertex(const platform::Vector3& positionIn) : position(positionIn) {}
  MeshVertex(const platform::Vector3& positionIn, const platform::Vector3& normalIn,
             const platform::Vector2& uvIn)
      : position(positionIn), normal(normalIn), uv(uvIn) {}

  /// Exact comparison of the positions only; normal and uv do not take part, so the copies of a
  /// point along a hard edge or a texture seam compare equal.
  bool Equals(const MeshVertex& other) const {
    return position.x == other.position.x && position.y == other.position.y &&
           position.z == other.position.z;
  }
  friend bool operator==(const MeshVertex& a, const MeshVertex& b) { return a.Equals(b); }
  friend bool operator!=(const MeshVertex& a, const MeshVertex& b) { return !a.Equals(b); }

  /// Hash of the position, consistent with Equals: +0 and -0 hash alike, every NaN hashes as
  /// positive infinity.
  std::int32_t GetHashCode() const;

  /// "Position = (x, y, z), Normal = (x, y, z), UV = (u, v)".
  std::string ToString() const;
};

static_assert(sizeof(MeshVertex) == 32, "MeshVertex is the vertex buffer format: 8 floats");
static_assert(offsetof(MeshVertex, normal) == 12 && offsetof(MeshVertex, uv) == 24,
              "MeshVertex attribute offsets are the vertex layout of every fragment mesh");

/// Hasher for unordered containers keyed by vertex position.
struct MeshVertexHash {
  std::size_t operator()(const MeshVertex& v) const {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};

}  // namespace fracture
