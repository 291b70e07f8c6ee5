/*
 * Turns a mesh in memory into the bytes of a binary glTF file. GlbBytes packs positions, unit
 * normals and flipped texture coordinates into interleaved vertices, appends the submeshes'
 * triangle indices behind them, and describes both regions in a JSON document through accessors
 * and buffer views. The offsets in that JSON come from the size of the binary buffer as it grows,
 * so vertices go in before indices. Header and chunk lengths come last, once the padding is in
 * place.
 */
#include "app/fracture-tool/GlbWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/fracture-tool/FragmentMaterials.h"

namespace fracture::tool {

namespace {

using nlohmann::json;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kGlbVersion = 2;
constexpr std::uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kChunkBin = 0x004E4942;   // "BIN\0"
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
};
// The struct is copied to the file as raw memory, with sizeof(Vertex) as the stride and offsetof
// as the accessor offsets (0, 12 and 24), so padding or a new field would change the file layout.
static_assert(sizeof(Vertex) == 32);

void AppendBytes(std::string& out, const void* data, size_t size) {
  out.append(static_cast<const char*>(data), size);
}

void AppendU32(std::string& out, std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  AppendBytes(out, bytes, 4);
}

void PadTo4(std::string& data, char fill) {
  while (data.size() % 4 != 0) data.push_back(fill);
}

json MinMaxAccessor(int bufferView, size_t byteOffset, size_t count, const char* type,
                    const std::vector<float>& lo, const std::vector<float>& hi) {
  return {{"bufferView", bufferView}, {"byteOffset", byteOffset}, {"componentType", kFloat},
          {"count", count},           {"type", type},             {"min", lo},
          {"max", hi}};
}

/// Per-component min and max of `components` floats at `offset` of every vertex.
void Extent(const std::vector<Vertex>& vertices, size_t offset, int components,
            std::vector<float>& lo, std::vector<float>& hi) {
  // Starting from the opposite extremes lets the first vertex set both bounds; lowest() is the
  // most negative float, while min() would be the smallest positive one. With no vertices the
  // bounds would stay inverted, so GlbBytes calls this for a non-empty mesh.
  lo.assign(static_cast<size_t>(components), std::numeric_limits<float>::max());
  hi.assign(static_cast<size_t>(components), std::numeric_limits<float>::lowest());
  for (const Vertex& v : vertices) {
    float values[3];
    std::memcpy(values, reinterpret_cast<const char*>(&v) + offset, sizeof(float) * static_cast<size_t>(components));
    for (size_t c = 0; c < static_cast<size_t>(components); ++c) {
      lo[c] = std::min(lo[c], values[c]);
      hi[c] = std::max(hi[c], values[c]);
    }
  }
}

/// glTF wants unit normals; cut vertices carry normals blended between two corners, which are
/// shorter. A normal without a direction becomes +y rather than an invalid file.
platform::Vector3 UnitNormal(const platform::Vector3& normal) {
  const float length = glm::length(normal);
  if (!(length > 1e-20f) || !std::isfinite(length)) return platform::kUp;
  return normal / length;
}

}  // namespace

std::string GlbBytes(const platform::Mesh& mesh, const std::string& name) {
  const std::vector<platform::Vector3> positions = mesh.GetVertices();
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  std::vector<platform::Vector2> uvs = mesh.GetUVs();
  // Missing normals and texture coordinates are filled with zeros so that the loop can index three
  // arrays of equal length; a zero normal then leaves UnitNormal as kUp.
  normals.resize(positions.size(), platform::Vector3(0.0f));
  uvs.resize(positions.size(), platform::Vector2(0.0f));
  std::vector<Vertex> vertices(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const platform::Vector3 normal = UnitNormal(normals[i]);
    // glTF measures v from the top of the image, hence 1 - v: a v of 0.25 is written as 0.75.
    vertices[i] = {{positions[i].x, positions[i].y, positions[i].z},
                   {normal.x, normal.y, normal.z},
                   {uvs[i].x, 1.0f - uvs[i].y}};
  }

  std::string bin;
  AppendBytes(bin, vertices.data(), vertices.size() * sizeof(Vertex));
  const size_t vertexBytes = bin.size();

  json accessors = json::array();
  json primitives = json::array();
  std::vector<float> lo, hi;
  // These three accessors get the indices 0, 1 and 2, which the primitives below name as POSITION,
  // NORMAL and TEXCOORD_0, so their order is fixed.
  if (!vertices.empty()) {
    Extent(vertices, offsetof(Vertex, position), 3, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, position), vertices.size(), "VEC3", lo, hi));
    Extent(vertices, offsetof(Vertex, normal), 3, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, normal), vertices.size(), "VEC3", lo, hi));
    Extent(vertices, offsetof(Vertex, uv), 2, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, uv), vertices.size(), "VEC2", lo, hi));
  }
  // A submesh's number doubles as its material index, so submeshes beyond the end of
  // kFragmentMaterials are not written, and a skipped submesh leaves the numbering of the others
  // alone.
  const int submeshes = std::min<int>(mesh.SubMeshCount(), kFragmentMaterials.size());
  for (int s = 0; s < submeshes && !vertices.empty(); ++s) {
    if (mesh.GetSubMesh(s).topology != platform::MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    if (triangles.empty()) continue;  // glTF accessors hold at least one element
    // Offsets count from the start of the index view, not of the buffer: if submesh 0 had 12
    // triangles, its 36 indices took 144 bytes and the next submesh starts at 144.
    const size_t byteOffset = bin.size() - vertexBytes;
    std::uint32_t smallest = std::numeric_limits<std::uint32_t>::max(), largest = 0;
    for (const int index : triangles) {
      const auto value = static_cast<std::uint32_t>(index);
      AppendU32(bin, value);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // accessors.size() is read before the index accessor is pushed, so it is the position that
    // accessor is about to take: 3 for the first primitive.
    primitives.push_back({{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                          {"indices", accessors.size()},
                          {"material", s},
                          {"mode", kTriangles}});
    accessors.push_back({{"bufferView", 1}, {"byteOffset", byteOffset},
                         {"componentType", kUnsignedInt}, {"count", triangles.size()},
                         {"type", "SCALAR"}, {"min", {smallest}}, {"max", {largest}}});
  }
  const size_t indexBytes = bin.size() - vertexBytes;
  PadTo4(bin, '\0');

  json materials = json::array();
  for (const FragmentMaterial& material : kFragmentMaterials) {
    materials.push_back(
        {{"name", material.name},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {material.color[0], material.color[1], material.color[2], 1.0f}},
           {"metallicFactor", 0.0f},
           {"roughnessFactor", 1.0f}}}});
  }
  json document = {{"asset", {{"version", "2.0"}, {"generator", "townbuster-fracture"}}},
                   {"scene", 0},
                   {"scenes", {{{"nodes", {0}}}}},
                   {"nodes", {{{"name", name}, {"mesh", 0}}}},
                   {"materials", materials}};
  // glTF does not allow empty arrays for these lists, so without primitives they are left out
  // entirely, along with the vertex accessors already built.
  if (!primitives.empty()) {
    document["meshes"] = {{{"name", name}, {"primitives", primitives}}};
    document["accessors"] = accessors;
    document["bufferViews"] = {
        {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", vertexBytes}, {"byteStride", sizeof(Vertex)},
         {"target", kArrayBuffer}},
        {{"buffer", 0}, {"byteOffset", vertexBytes}, {"byteLength", indexBytes},
         {"target", kElementArrayBuffer}}};
    document["buffers"] = {{{"byteLength", bin.size()}}};
  } else {
    document["nodes"][0].erase("mesh");  // nothing to draw: a valid file with an empty node
    bin.clear();
  }
  std::string text = document.dump();
  // Spaces are harmless after JSON, and the padding has to come before total is computed because
  // the chunk length includes it.
  PadTo4(text, ' ');

  std::string out;
  // 12 bytes of file header, 8 of chunk header for the JSON and 8 more if there is a binary chunk.
  // A single triangle has 96 vertex bytes and 12 index bytes, so total is 136 plus the JSON.
  const size_t total = 12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size());
  out.reserve(total);
  AppendU32(out, kGlbMagic);
  AppendU32(out, kGlbVersion);
  AppendU32(out, static_cast<std::uint32_t>(total));
  AppendU32(out, static_cast<std::uint32_t>(text.size()));
  AppendU32(out, kChunkJson);
  out += text;
  if (!bin.empty()) {
    AppendU32(out, static_cast<std::uint32_t>(bin.size()));
    AppendU32(out, kChunkBin);
    out += bin;
  }
  return out;
}

}  // namespace fracture::tool
