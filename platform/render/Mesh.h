#pragma once
// The engine's CPU mesh: vertex records in one or more interleaved streams with a described
// layout, an index buffer of 16- or 32-bit indices, and submeshes that are ranges of that index
// buffer. No graphics API here: the renderer uploads the buffers lazily, whenever Version() has
// moved since its last upload.
//
// Two ways to fill a mesh:
//  - buffer form, for bulk data (the fracture library writes its 32-byte vertex records with one
//    copy): SetVertexBufferParams, SetVertexBufferData, SetIndexBufferParams, SetIndexBufferData,
//    SetSubMeshCount, SetSubMesh, RecalculateBounds;
//  - by hand, for small meshes and tests: SetVertices, SetNormals, SetUVs, SetTriangles.
//
// Misuse (a range outside a buffer, an index past the vertex count, a bad layout) throws
// std::out_of_range or std::invalid_argument and leaves the mesh as it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

namespace platform {

/// What a vertex attribute means. The order is the canonical order within a stream that the
/// hand setters keep when they add an attribute.
enum class VertexAttribute : std::uint8_t {
  Position,
  Normal,
  Tangent,
  Color,
  TexCoord0,
  TexCoord1,
  TexCoord2,
  TexCoord3,
  BlendWeight,
  BlendIndices,
};

enum class VertexAttributeFormat : std::uint8_t {
  Float32,
  Float16,
  UNorm8,
  SNorm8,
  UNorm16,
  SNorm16,
  UInt8,
  SInt8,
  UInt16,
  SInt16,
  UInt32,
  SInt32,
};

/// Bytes of one component of `format`.
int VertexAttributeFormatSize(VertexAttributeFormat format);

struct VertexAttributeDescriptor {
  VertexAttribute attribute = VertexAttribute::Position;
  VertexAttributeFormat format = VertexAttributeFormat::Float32;
  int dimension = 3;  ///< components, 1..4; components × format size must be a multiple of 4
  int stream = 0;     ///< 0..Mesh::kMaxStreams-1
  /// Byte offset inside the stream's vertex record. Filled in by SetVertexBufferParams: attributes
  /// are packed in the order given, per stream; any value passed in is ignored.
  int offset = 0;
};

enum class IndexFormat : std::uint8_t { UInt16, UInt32 };

enum class MeshTopology : std::uint8_t { Triangles, Quads, Lines, LineStrip, Points };

struct SubMeshDescriptor {
  int indexStart = 0;  ///< first entry in the index buffer
  int indexCount = 0;
  MeshTopology topology = MeshTopology::Triangles;
  int baseVertex = 0;  ///< added to every index of this submesh when it is read or drawn
};

class Mesh {
 public:
  static constexpr int kMaxStreams = 4;

  /// An empty mesh: no vertices, no attributes, 32-bit indices, one empty triangle submesh.
  Mesh();

  /// Back to the state of a new mesh (the version still moves on); the name is cleared too.
  void Clear();

  /// A label for messages, the inspector and saved files; the mesh data ignores it.
  std::string name;

  // --- vertex buffer ---------------------------------------------------------------------
  /// Sets the vertex count and layout. With the same layout as before the existing records are
  /// kept (cut or zero-extended to the new count); a new layout starts from zeroed records.
  void SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
  /// Copies `count` records from data[dataStart..] to vertices meshBufferStart.. of `stream`;
  /// `elementSize` must equal that stream's stride.
  void SetVertexBufferData(const void* data, std::size_t elementSize, std::size_t dataLength,
                           int dataStart, int meshBufferStart, int count, int stream = 0);
  template <typename T>
  void SetVertexBufferData(std::span<const T> data, int dataStart, int meshBufferStart, int count,
                           int stream = 0) {
    SetVertexBufferData(data.data(), sizeof(T), data.size(), dataStart, meshBufferStart, count,
                        stream);
  }

  int VertexCount() const { return vertexCount_; }
  const std::vector<VertexAttributeDescriptor>& GetVertexAttributes() const { return layout_; }
  bool HasVertexAttribute(VertexAttribute attribute) const;
  /// The descriptor of `attribute`; throws std::invalid_argument when the layout lacks it.
  const VertexAttributeDescriptor& GetVertexAttribute(VertexAttribute attribute) const;
  /// Bytes per vertex in `stream`; 0 for a stream without attributes.
  int GetVertexBufferStride(int stream) const;
  std::span<const std::byte> GetVertexBufferData(int stream) const;

  // --- index buffer and submeshes ------------------------------------------------------------
  /// Sets the index count and width. Existing indices are kept up to the new count; turning to
  /// 16 bits with an index above 65535 in the kept range throws.
  void SetIndexBufferParams(int indexCount, IndexFormat format);
  /// Copies `count` indices from data[dataStart..] to the index buffer at meshBufferStart. Values
  /// must be non-negative and fit the index format.
  void SetIndexBufferData(std::span<const int> data, int dataStart, int meshBufferStart, int count);
  void SetIndexBufferData(std::span<const std::uint32_t> data, int dataStart, int meshBufferStart,
                          int count);
  void SetIndexBufferData(std::span<const std::uint16_t> data, int dataStart, int meshBufferStart,
                          int count);
  IndexFormat GetIndexFormat() const { return indexFormat_; }
  int IndexCount() const { return static_cast<int>(indices_.size()); }
  /// The raw index buffer (without base vertices), whatever the index format.
  std::span<const std::uint32_t> GetIndexBuffer() const { return indices_; }

  /// Sets the number of submeshes; new ones are empty triangle ranges at the end of the index
  /// buffer, dropped ones leave the index buffer as it is.
  void SetSubMeshCount(int count);
  int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
  /// Describes submesh `index`. The range must lie inside the index buffer, and every index plus
  /// the base vertex must address an existing vertex.
  void SetSubMesh(int index, const SubMeshDescriptor& descriptor);
  const SubMeshDescriptor& GetSubMesh(int index) const;

  // --- bounds --------------------------------------------------------------------------------
  /// Recomputes the box of every vertex position; an empty mesh gets a zero box.
  void RecalculateBounds();
  const platform::Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const platform::Bounds& bounds);

  // --- reading ------------------------------------------------------------------------------
  /// Positions, normals, first texture coordinates, converted to floats; an empty list when the
  /// layout lacks the attribute. The out-parameter forms reuse the caller's storage.
  std::vector<Vector3> GetVertices() const;
  std::vector<Vector3> GetNormals() const;
  std::vector<Vector2> GetUVs() const;
  void GetVertices(std::vector<Vector3>& out) const;
  void GetNormals(std::vector<Vector3>& out) const;
  void GetUVs(std::vector<Vector2>& out) const;
  /// The indices of one submesh with its base vertex added, any topology.
  std::vector<int> GetIndices(int submesh) const;
  /// The indices of one triangle submesh with its base vertex added; throws for other topologies.
  std::vector<int> GetTriangles(int submesh) const;
  /// Every triangle submesh's indices, in submesh order, base vertices added.
  std::vector<int> GetTriangles() const;

  // --- building by hand ------------------------------------------------------------------------
  /// Sets the positions and the vertex count to `positions.size()`. Other attributes keep their
  /// values for the vertices that remain and are zero for new ones. Adds a float position to the
  /// layout (stream 0) when it has none.
  void SetVertices(std::span<const Vector3> positions);
  /// Sets the normals / first texture coordinates; the count must equal VertexCount().
  void SetNormals(std::span<const Vector3> normals);
  void SetUVs(std::span<const Vector2> uvs);
  /// Replaces the triangles of `submesh` (base vertex 0); the index buffer is rebuilt with every
  /// submesh's indices in submesh order. Switches to 32-bit indices when an index needs it.
  void SetTriangles(std::span<const int> triangles, int submesh);

  /// Moves on every change, so a cache (the GPU copy) knows when to refresh.
  std::uint64_t Version() const { return version_; }

 private:
  struct Stream {
    int stride = 0;
    std::vector<std::byte> data;
  };

  void Touch() { ++version_; }
  void ReadAttribute(VertexAttribute attribute, int dimension, float* out) const;
  void WriteAttribute(VertexAttribute attribute, int dimension, const float* values);
  void EnsureFloatAttribute(VertexAttribute attribute, int dimension);
  void CheckIndexValue(std::int64_t value) const;
  void CheckSubMeshIndex(int index) const;
  template <typename T>
  void CopyIndices(std::span<const T> data, int dataStart, int meshBufferStart, int count);

  int vertexCount_ = 0;
  std::vector<VertexAttributeDescriptor> layout_;
  Stream streams_[kMaxStreams];
  IndexFormat indexFormat_ = IndexFormat::UInt32;
  std::vector<std::uint32_t> indices_;  ///< held 32 bits wide; the format bounds the values
  std::vector<SubMeshDescriptor> submeshes_;
  platform::Bounds bounds_;
  std::uint64_t version_ = 0;
};

}  // namespace platform
