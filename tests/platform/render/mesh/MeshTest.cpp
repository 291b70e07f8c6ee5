/*
 * Pins down how a mesh stores vertices and indices, and how it answers wrong calls. The buffer
 * calls size the vertex and index buffers first, then copy records into them, then describe
 * submeshes as ranges of the index buffer. The simpler setters build the same storage one
 * attribute or submesh at a time. Most tests start from one shared four-vertex, two-submesh mesh
 * and read it back through the getters, which convert from whatever layout is stored. The version
 * number ties these together: a successful change raises it, and a refused call leaves both the
 * number and the contents alone.
 */
#include "platform/render/Mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fracture library's 32-byte vertex record: the layout below must take it as it is.
struct Record {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};
// Two groups of three floats and one of two give 12 + 12 + 8 = 32 bytes. Padding would break the
// match with the stride of kRecordLayout, and the record spans below would be refused for their
// size.
static_assert(sizeof(Record) == 32);

// The last two numbers of each entry are the stream and the offset. The offsets are left at 0
// here, and the mesh works out 0, 12 and 24 itself.
const std::array<VertexAttributeDescriptor, 3> kRecordLayout = {{
    {VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0, 0},
    {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3, 0, 0},
    {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2, 0, 0},
}};

// Four vertices, two submeshes (a quad's two triangles, then one more), built the way the
// fracture data builds its meshes.
Mesh BuildTwoSubmeshMesh() {
  // The fourth vertex differs from the rest in its normal and its z of 2, so a read of the wrong
  // record, or bounds that miss a vertex, show up in the tests.
  const std::vector<Record> records = {
      {{0, 0, 0}, {0, 0, -1}, {0, 0}},
      {{0, 1, 0}, {0, 0, -1}, {0, 1}},
      {{1, 1, 0}, {0, 0, -1}, {1, 1}},
      {{1, 0, 2}, {0, 1, 0}, {1, 0}},
  };
  const std::vector<int> surface = {0, 1, 2, 0, 2, 3};
  const std::vector<int> cap = {3, 2, 1};
  Mesh mesh;
  // Both buffers get their size before any data goes in, because a copy past the end throws. Nine
  // indices are six for the surface and three for the cap.
  mesh.SetIndexBufferParams(9, IndexFormat::UInt32);
  mesh.SetVertexBufferParams(4, kRecordLayout);
  // The numbers are the first source record, the first vertex to write and the count.
  mesh.SetVertexBufferData(std::span<const Record>(records), 0, 0, 4);
  mesh.SetSubMeshCount(2);
  mesh.SetIndexBufferData(std::span<const int>(surface), 0, 0, 6);
  // A submesh is a first index, an index count, a topology and a base vertex.
  mesh.SetSubMesh(0, {0, 6, MeshTopology::Triangles, 0});
  // The cap is stored right behind the surface, from index 6, and submesh 1 must name that same
  // start.
  mesh.SetIndexBufferData(std::span<const int>(cap), 0, 6, 3);
  mesh.SetSubMesh(1, {6, 3, MeshTopology::Triangles, 0});
  mesh.RecalculateBounds();
  return mesh;
}

TEST(MeshTest, NewMeshIsEmptyWithOneEmptySubmesh) {
  const Mesh mesh;
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  EXPECT_THAT(mesh.GetTriangles(0), IsEmpty());
  EXPECT_THAT(mesh.GetVertices(), IsEmpty());
  EXPECT_THAT(mesh.GetNormals(), IsEmpty());
  EXPECT_THAT(mesh.GetUVs(), IsEmpty());
}

// A layout without vertices (a fragment whose cut produced nothing) reads as empty lists.
TEST(MeshTest, LayoutWithoutVerticesReadsEmpty) {
  Mesh mesh;
  mesh.SetVertexBufferParams(0, kRecordLayout);
  EXPECT_THAT(mesh.GetVertices(), IsEmpty());
  EXPECT_THAT(mesh.GetNormals(), IsEmpty());
  EXPECT_THAT(mesh.GetUVs(), IsEmpty());
}

TEST(MeshTest, BufferFormTakesThirtyTwoByteRecordsAndReadsThemBack) {
  const Mesh mesh = BuildTwoSubmeshMesh();

  const auto& layout = mesh.GetVertexAttributes();
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[0].offset, 0);
  EXPECT_EQ(layout[1].offset, 12);
  EXPECT_EQ(layout[2].offset, 24);
  EXPECT_EQ(mesh.GetVertexBufferStride(0), 32);
  EXPECT_EQ(mesh.GetVertexBufferData(0).size(), 4u * 32u);

  EXPECT_EQ(mesh.VertexCount(), 4);
  EXPECT_EQ(mesh.GetVertices()[3], Vector3(1, 0, 2));
  EXPECT_EQ(mesh.GetNormals()[3], Vector3(0, 1, 0));
  EXPECT_EQ(mesh.GetUVs()[1], Vector2(0, 1));
  EXPECT_EQ(mesh.SubMeshCount(), 2);
  EXPECT_THAT(mesh.GetTriangles(0), ElementsAre(0, 1, 2, 0, 2, 3));
  EXPECT_THAT(mesh.GetIndices(1), ElementsAre(3, 2, 1));
  // Without an argument the triangles of the submeshes come back joined, in submesh order.
  EXPECT_THAT(mesh.GetTriangles(), ElementsAre(0, 1, 2, 0, 2, 3, 3, 2, 1));

  EXPECT_EQ(mesh.GetBounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(mesh.GetBounds().max(), Vector3(1, 1, 2));
}

TEST(MeshTest, SecondSubmeshMayBeEmpty) {
  Mesh mesh;
  mesh.SetVertexBufferParams(3, kRecordLayout);
  mesh.SetIndexBufferParams(3, IndexFormat::UInt32);
  const std::vector<int> tri = {0, 1, 2};
  mesh.SetIndexBufferData(std::span<const int>(tri), 0, 0, 3);
  mesh.SetSubMeshCount(2);
  mesh.SetSubMesh(0, {0, 3});
  // A start of 3 equals the size of the buffer. That is allowed because the count is 0, so nothing
  // past the end is read.
  mesh.SetSubMesh(1, {3, 0});
  EXPECT_EQ(mesh.SubMeshCount(), 2);
  EXPECT_THAT(mesh.GetTriangles(1), IsEmpty());
  EXPECT_THAT(mesh.GetTriangles(), ElementsAre(0, 1, 2));
}

TEST(MeshTest, BaseVertexIsAddedWhenIndicesAreRead) {
  Mesh mesh;
  mesh.SetVertexBufferParams(6, kRecordLayout);
  mesh.SetIndexBufferParams(6, IndexFormat::UInt16);
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 1, 2};
  mesh.SetIndexBufferData(std::span<const std::uint16_t>(indices), 0, 0, 6);
  mesh.SetSubMeshCount(2);
  mesh.SetSubMesh(0, {0, 3});
  // The base vertex is added on reading: stored 0, 1, 2 plus 3 gives 3, 4, 5, and 5 is the last of
  // the six vertices. The raw index buffer keeps the stored values. With a base of 4 the highest
  // index would be 6, which has no vertex.
  mesh.SetSubMesh(1, {3, 3, MeshTopology::Triangles, 3});
  EXPECT_THAT(mesh.GetIndices(1), ElementsAre(3, 4, 5));
  EXPECT_THAT(mesh.GetTriangles(), ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_THAT(mesh.GetIndexBuffer(), ElementsAre(0, 1, 2, 0, 1, 2));
  // A base vertex that pushes an index past the vertices is refused.
  EXPECT_THROW(mesh.SetSubMesh(1, {3, 3, MeshTopology::Triangles, 4}), std::out_of_range);
}

TEST(MeshTest, SixteenBitIndicesRejectValuesThatDoNotFit) {
  Mesh mesh;
  mesh.SetIndexBufferParams(1, IndexFormat::UInt16);
  // 70000 is above 65535, the largest 16-bit value. The mesh has no vertices at all, yet the
  // 32-bit write is accepted: indices are held against the vertex count only once a submesh uses
  // them.
  const std::vector<int> big = {70000};
  EXPECT_THROW(mesh.SetIndexBufferData(std::span<const int>(big), 0, 0, 1), std::out_of_range);
  mesh.SetIndexBufferParams(1, IndexFormat::UInt32);
  mesh.SetIndexBufferData(std::span<const int>(big), 0, 0, 1);
  // Changing the format keeps the stored indices, so it must be refused while one of them does not
  // fit, and the old format has to stay.
  EXPECT_THROW(mesh.SetIndexBufferParams(1, IndexFormat::UInt16), std::out_of_range);
  EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
  // Shrinking the buffer past the big index makes 16 bits fine again.
  mesh.SetIndexBufferParams(0, IndexFormat::UInt16);
  EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt16);
}

TEST(MeshTest, MisuseThrowsAndLeavesTheMeshAsItWas) {
  const std::vector<Record> records(4);
  const std::vector<int> negative = {-1};
  // Eight floats are 32 bytes, as many as one record, but the span's element is 4 bytes. The
  // element size is what must match the stride.
  const std::vector<float> floats(8);
  struct Case {
    const char* name;
    std::function<void(Mesh&)> call;
  };
  // The numbers sit just outside what the shared mesh allows: records 2 to 4 of four, vertices 2
  // to 4 of four, indices 6 to 11 of nine. Four indices are no whole number of triangles, and
  // index 4 is past the last vertex, 3. Stream 1 holds no attribute in this layout. Cutting the
  // mesh to three vertices would leave index 3, which both submeshes use, without a vertex.
  const std::vector<Case> cases = {
      {"vertex source range", [&](Mesh& m) { m.SetVertexBufferData(std::span<const Record>(records), 2, 0, 3); }},
      {"vertex buffer range", [&](Mesh& m) { m.SetVertexBufferData(std::span<const Record>(records), 0, 2, 3); }},
      {"record size", [&](Mesh& m) { m.SetVertexBufferData(std::span<const float>(floats), 0, 0, 1); }},
      {"empty stream", [&](Mesh& m) { m.SetVertexBufferData(std::span<const Record>(records), 0, 0, 1, 1); }},
      {"index buffer range", [&](Mesh& m) { m.SetIndexBufferData(std::span<const int>(negative), 0, 9, 1); }},
      {"negative index", [&](Mesh& m) { m.SetIndexBufferData(std::span<const int>(negative), 0, 0, 1); }},
      {"submesh past count", [](Mesh& m) { m.SetSubMesh(2, {0, 3}); }},
      {"submesh range", [](Mesh& m) { m.SetSubMesh(0, {6, 6}); }},
      {"partial triangle", [](Mesh& m) { m.SetSubMesh(0, {0, 4}); }},
      {"triangle past vertices", [](Mesh& m) { m.SetTriangles(std::vector<int>{0, 1, 4}, 0); }},
      {"triangle submesh", [](Mesh& m) { m.SetTriangles(std::vector<int>{0, 1, 2}, 5); }},
      {"normals count", [](Mesh& m) { m.SetNormals(std::vector<Vector3>(3)); }},
      {"uv count", [](Mesh& m) { m.SetUVs(std::vector<Vector2>(5)); }},
      {"vertices below used index", [](Mesh& m) { m.SetVertices(std::vector<Vector3>(3)); }},
      {"read missing submesh", [](Mesh& m) { (void)m.GetIndices(-1); }},
      {"negative vertex count", [](Mesh& m) { m.SetVertexBufferParams(-1, kRecordLayout); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh mesh, so a call that did change something cannot disturb the next
    // case.
    Mesh mesh = BuildTwoSubmeshMesh();
    const std::uint64_t version = mesh.Version();
    EXPECT_ANY_THROW(c.call(mesh));
    EXPECT_EQ(mesh.Version(), version);
    EXPECT_EQ(mesh.VertexCount(), 4);
    EXPECT_THAT(mesh.GetTriangles(), ElementsAre(0, 1, 2, 0, 2, 3, 3, 2, 1));
    // Vertex 2 lies in the range that both vertex range cases would write, so a copy begun before
    // the check would show here.
    EXPECT_EQ(mesh.GetVertices()[2], Vector3(1, 1, 0));
  }
}

TEST(MeshTest, LayoutIsValidated) {
  using A = VertexAttribute;
  using F = VertexAttributeFormat;
  // In order: too many components, none, a stream number that is too high, a size that breaks the
  // 4-byte rule, and one attribute given twice, even though in different streams.
  const std::vector<std::vector<VertexAttributeDescriptor>> bad = {
      {{A::Position, F::Float32, 5, 0, 0}},
      {{A::Position, F::Float32, 0, 0, 0}},
      {{A::Position, F::Float32, 3, 4, 0}},
      {{A::Position, F::Float16, 3, 0, 0}},  // 6 bytes: not a multiple of 4
      {{A::Position, F::Float32, 3, 0, 0}, {A::Position, F::Float32, 3, 1, 0}},
  };
  for (const auto& layout : bad) {
    Mesh mesh;
    EXPECT_THROW(mesh.SetVertexBufferParams(3, layout), std::invalid_argument);
    EXPECT_EQ(mesh.VertexCount(), 0);
  }
}

TEST(MeshTest, StreamsAreSeparateBuffersWithTheirOwnStride) {
  using A = VertexAttribute;
  using F = VertexAttributeFormat;
  const std::vector<VertexAttributeDescriptor> layout = {
      {A::Position, F::Float32, 3, 0, 0},
      {A::TexCoord0, F::Float32, 2, 1, 0},
      {A::Color, F::UNorm8, 4, 1, 0},
  };
  Mesh mesh;
  mesh.SetVertexBufferParams(2, layout);
  EXPECT_EQ(mesh.GetVertexBufferStride(0), 12);
  EXPECT_EQ(mesh.GetVertexBufferStride(1), 12);
  // Offsets count from the start of the attribute's own stream: the UV takes 8 bytes, so the
  // colour starts at 8 and the stride is 8 + 4 = 12.
  EXPECT_EQ(mesh.GetVertexAttribute(A::Color).offset, 8);

  struct UvColor {
    Vector2 uv;
    std::uint8_t rgba[4];
  };
  const std::vector<UvColor> second = {{{0.25f, 0.5f}, {255, 0, 0, 255}}, {{1, 2}, {0, 0, 0, 0}}};
  // The last argument picks the stream, and the element size is held against that stream's stride.
  // Stream 0 is never written, so its positions read as zero.
  mesh.SetVertexBufferData(std::span<const UvColor>(second), 0, 0, 2, 1);
  EXPECT_THAT(mesh.GetUVs(), ElementsAre(Vector2(0.25f, 0.5f), Vector2(1, 2)));
  EXPECT_THAT(mesh.GetVertices(), ElementsAre(Vector3(0), Vector3(0)));
}

TEST(MeshTest, CompactFormatsConvertOnReadAndWrite) {
  using A = VertexAttribute;
  using F = VertexAttributeFormat;
  // Position and normal have four components because three 16-bit ones take 6 bytes, which the
  // layout check refuses. The setters still take three-component vectors.
  const std::vector<VertexAttributeDescriptor> layout = {
      {A::Position, F::Float16, 4, 0, 0},
      {A::Normal, F::SNorm16, 4, 0, 0},
      {A::TexCoord0, F::UNorm16, 2, 0, 0},
  };
  Mesh mesh;
  mesh.SetVertexBufferParams(3, layout);
  // The first two positions have exact half-float forms; 65504 is the largest finite one. The
  // third holds a value so small that it is stored in steps of about 6e-8, and one too large to
  // store.
  const std::vector<Vector3> positions = {{1.5f, -2.0f, 0.0f}, {1024.0f, 0.125f, -65504.0f},
                                          {3.0e-6f, -7.0f, 100000.0f}};
  mesh.SetVertices(positions);
  mesh.SetNormals(std::vector<Vector3>{{0, 1, 0}, {-1, 0, 0}, {0.5f, 0, 2}});
  mesh.SetUVs(std::vector<Vector2>{{0, 1}, {0.5f, -1}, {1, 1}});
  EXPECT_EQ(mesh.GetVertexBufferStride(0), 8 + 8 + 4);

  const auto readPositions = mesh.GetVertices();
  EXPECT_EQ(readPositions[0], positions[0]);
  EXPECT_EQ(readPositions[1], positions[1]);
  EXPECT_NEAR(readPositions[2].x, 3.0e-6f, 6.0e-8f);       // half subnormal
  EXPECT_EQ(readPositions[2].z, std::numeric_limits<float>::infinity());  // beyond the half range
  const auto normals = mesh.GetNormals();
  EXPECT_EQ(normals[1], Vector3(-1, 0, 0));
  // 0.5 has no exact form here: 0.5 x 32767 = 16383.5 has to round, an error of about 1.5e-5.
  EXPECT_NEAR(normals[2].x, 0.5f, 1.0e-4f);
  EXPECT_EQ(normals[2].z, 1.0f);  // normalised formats clamp
  const auto uvs = mesh.GetUVs();
  EXPECT_EQ(uvs[0], Vector2(0, 1));
  EXPECT_NEAR(uvs[1].x, 0.5f, 1.0e-4f);
  // The unsigned format has no negative values, so -1 is clamped to 0.
  EXPECT_EQ(uvs[1].y, 0.0f);
}

TEST(MeshTest, SameLayoutKeepsRecordsNewLayoutClearsThem) {
  Mesh mesh = BuildTwoSubmeshMesh();
  // The descriptors passed still say offset 0 while the mesh holds 12 and 24, and this must count
  // as the same layout. The four records stay and two zero vertices are added.
  mesh.SetVertexBufferParams(6, kRecordLayout);
  auto positions = mesh.GetVertices();
  ASSERT_EQ(positions.size(), 6u);
  EXPECT_EQ(positions[3], Vector3(1, 0, 2));
  EXPECT_EQ(positions[5], Vector3(0));

  const std::array<VertexAttributeDescriptor, 1> onlyPosition = {{kRecordLayout[0]}};
  // The position keeps its format and place, but the stride drops from 32 to 12, so the old bytes
  // would be misread; they are cleared instead.
  mesh.SetVertexBufferParams(6, onlyPosition);
  EXPECT_EQ(mesh.GetVertices()[3], Vector3(0));
  EXPECT_THAT(mesh.GetNormals(), IsEmpty());
}

TEST(MeshTest, HandSettersBuildAMeshAndRebuildTheIndexBuffer) {
  Mesh mesh;
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  EXPECT_EQ(mesh.GetBounds().max(), Vector3(1, 1, 0));  // positions set the bounds
  // UVs go in before normals on purpose: they first follow the position at offset 12, then must
  // move to 24 with their values when the normals take 12.
  mesh.SetUVs(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
  // Attributes added by hand land in canonical order, whatever the call order.
  const auto& layout = mesh.GetVertexAttributes();
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[1].attribute, VertexAttribute::Normal);
  EXPECT_EQ(layout[2].offset, 24);
  EXPECT_EQ(mesh.GetUVs()[2], Vector2(1, 1));  // survived the relayout

  mesh.SetSubMeshCount(2);
  // Submesh 1 is filled while submesh 0 is still empty. Filling submesh 0 with six indices then
  // has to push submesh 1's start to 6 without changing its triangles.
  mesh.SetTriangles(std::vector<int>{3, 2, 1}, 1);
  mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}, 0);
  EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 6);
  EXPECT_THAT(mesh.GetTriangles(1), ElementsAre(3, 2, 1));
  EXPECT_THAT(mesh.GetIndexBuffer(), ElementsAre(0, 1, 2, 0, 2, 3, 3, 2, 1));

  // Growing the vertex count keeps the other attributes and zero-fills the new vertices.
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {5, 5, 5}});
  EXPECT_EQ(mesh.GetNormals()[3], Vector3(0, 0, -1));
  EXPECT_EQ(mesh.GetNormals()[4], Vector3(0));
  EXPECT_EQ(mesh.GetBounds().max(), Vector3(5, 5, 5));
}

TEST(MeshTest, SetTrianglesWidensSixteenBitIndicesWhenNeeded) {
  Mesh mesh;
  // Enough vertices to make index 69999 valid, so that only the 16-bit format stands in its way.
  // Unlike the raw index copy, which throws, SetTriangles changes the format.
  mesh.SetVertices(std::vector<Vector3>(70000));
  mesh.SetIndexBufferParams(0, IndexFormat::UInt16);
  mesh.SetTriangles(std::vector<int>{0, 1, 69999}, 0);
  EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
  EXPECT_THAT(mesh.GetTriangles(0), ElementsAre(0, 1, 69999));
}

TEST(MeshTest, ShrinkingTheIndexBufferClipsSubmeshes) {
  Mesh mesh = BuildTwoSubmeshMesh();
  // Three of nine indices remain: submesh 0 is cut from six to three, and submesh 1, which began
  // at 6, is left with none.
  mesh.SetIndexBufferParams(3, IndexFormat::UInt32);
  EXPECT_THAT(mesh.GetTriangles(0), ElementsAre(0, 1, 2));
  EXPECT_THAT(mesh.GetTriangles(1), IsEmpty());
}

TEST(MeshTest, NonTriangleSubmeshesAreReadAsIndicesOnly) {
  Mesh mesh = BuildTwoSubmeshMesh();
  mesh.SetSubMesh(1, {6, 2, MeshTopology::Lines, 0});
  EXPECT_THAT(mesh.GetIndices(1), ElementsAre(3, 2));
  EXPECT_THROW((void)mesh.GetTriangles(1), std::invalid_argument);
  // The joined list leaves the line submesh out, while asking for that submesh's triangles by
  // number throws.
  EXPECT_THAT(mesh.GetTriangles(), ElementsAre(0, 1, 2, 0, 2, 3));
}

TEST(MeshTest, EmptyMeshBoundsAreZero) {
  Mesh mesh = BuildTwoSubmeshMesh();
  mesh.Clear();
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.GetBounds().center, Vector3(0));
  EXPECT_EQ(mesh.GetBounds().extents, Vector3(0));
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  EXPECT_EQ(mesh.VertexCount(), 0);
}

TEST(MeshTest, EveryChangeMovesTheVersion) {
  const std::vector<Record> records(4);
  const std::vector<int> tri = {0, 1, 2};
  // These run in order on one mesh, so each must be valid after those before it. For example, the
  // 16-bit format fits because the highest index is 3, and Clear comes last because it takes the
  // content away. The first entry sets the layout the mesh already has, and that still counts as a
  // change.
  const std::vector<std::function<void(Mesh&)>> changes = {
      [](Mesh& m) { m.SetVertexBufferParams(4, kRecordLayout); },
      [&](Mesh& m) { m.SetVertexBufferData(std::span<const Record>(records), 0, 0, 4); },
      [](Mesh& m) { m.SetIndexBufferParams(9, IndexFormat::UInt16); },
      [&](Mesh& m) { m.SetIndexBufferData(std::span<const int>(tri), 0, 0, 3); },
      [](Mesh& m) { m.SetSubMeshCount(3); },
      [](Mesh& m) { m.SetSubMesh(0, {0, 3}); },
      [](Mesh& m) { m.RecalculateBounds(); },
      [](Mesh& m) { m.SetBounds(Bounds({1, 1, 1}, {2, 2, 2})); },
      [](Mesh& m) { m.SetVertices(std::vector<Vector3>(4)); },
      [](Mesh& m) { m.SetNormals(std::vector<Vector3>(4)); },
      [](Mesh& m) { m.SetUVs(std::vector<Vector2>(4)); },
      [](Mesh& m) { m.SetTriangles(std::vector<int>{1, 2, 3}, 0); },
      [](Mesh& m) { m.Clear(); },
  };
  Mesh mesh = BuildTwoSubmeshMesh();
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    const std::uint64_t before = mesh.Version();
    changes[i](mesh);
    // Only a rise is asked for, not a step of one, so a setter may count more than one change.
    EXPECT_GT(mesh.Version(), before);
  }
}

}  // namespace
}  // namespace platform
