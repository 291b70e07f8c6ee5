/*
 * Serialises a mesh into one string holding a binary glTF file. GlbBytes first rebuilds the
 * vertices as interleaved records in a binary buffer, then appends the indices of each drawable
 * submesh behind them. Alongside, it collects JSON fragments that refer to each other by list
 * position, so the order of the pushes decides the numbers written. The JSON text, then the header
 * and chunk lengths, follow once the binary part is complete.
 */
#include "fracture/GlbWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "fracture/FragmentMaterials.h"

namespace fracture {

namespace {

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
// The records are copied into the buffer as raw memory, and sizeof and offsetof supply the stride
// and accessor offsets, so the struct must stay free of padding.
static_assert(sizeof(Vertex) == 32);

void AppendBytes(std::string& out, const void* data, size_t size) {
  out.append(static_cast<const char*>(data), size);
}

// Emits the lowest byte first on every host, as glTF is little-endian: kGlbMagic comes out as the
// bytes 67 6C 54 46, the letters glTF.
void AppendU32(std::string& out, std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  AppendBytes(out, bytes, 4);
}

void PadTo4(std::string& data, char fill) {
  while (data.size() % 4 != 0) data.push_back(fill);
}

// The JSON text of a number: the shortest form that reads back as the same float; JSON has no
// infinities or NaNs, so those become null.
std::string Number(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string Number(size_t value) { return std::to_string(value); }

// `text` as a JSON string literal.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

template <typename T>
std::string Array(const std::vector<T>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + Number(values[i]);
  return out + "]";
}

// Joins JSON texts into an array.
std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

std::string MinMaxAccessor(int bufferView, size_t byteOffset, size_t count, const char* type,
                           const std::vector<float>& lo, const std::vector<float>& hi) {
  return "{\"bufferView\":" + std::to_string(bufferView) + ",\"byteOffset\":" + Number(byteOffset) +
         ",\"componentType\":" + std::to_string(kFloat) + ",\"count\":" + Number(count) +
         ",\"type\":\"" + type + "\",\"min\":" + Array(lo) + ",\"max\":" + Array(hi) + "}";
}

/// Per-component min and max of `components` floats at `offset` of every vertex.
void Extent(const std::vector<Vertex>& vertices, size_t offset, int components,
            std::vector<float>& lo, std::vector<float>& hi) {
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
  // The negated comparison sends a NaN length to the fallback too; an infinite one needs its own
  // test.
  if (!(length > 1e-20f) || !std::isfinite(length)) return platform::kUp;
  return normal / length;
}

}  // namespace

std::string GlbBytes(const platform::Mesh& mesh, const std::string& name) {
  const std::vector<platform::Vector3> positions = mesh.GetVertices();
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  std::vector<platform::Vector2> uvs = mesh.GetUVs();
  // Missing normals and texture coordinates are filled with zeros, so the loop can index all three
  // arrays alike; such a normal then becomes +y and such a coordinate (0, 1).
  normals.resize(positions.size(), platform::Vector3(0.0f));
  uvs.resize(positions.size(), platform::Vector2(0.0f));
  std::vector<Vertex> vertices(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const platform::Vector3 normal = UnitNormal(normals[i]);
    vertices[i] = {{positions[i].x, positions[i].y, positions[i].z},
                   {normal.x, normal.y, normal.z},
                   {uvs[i].x, 1.0f - uvs[i].y}};
  }

  std::string bin;
  AppendBytes(bin, vertices.data(), vertices.size() * sizeof(Vertex));
  // Boundary between the two buffer views. With 100 vertices it is 3200; if the surface then adds
  // 30 indices (120 bytes), the cut face's byteOffset is 120, counted from here rather than from
  // the buffer's start.
  const size_t vertexBytes = bin.size();

  std::vector<std::string> accessors;
  std::vector<std::string> primitives;
  std::vector<float> lo, hi;
  // These three take accessor numbers 0, 1 and 2, which the primitives below name literally, so
  // their order must not change. Bounds come from the finished records, after normalising and
  // flipping v.
  if (!vertices.empty()) {
    Extent(vertices, offsetof(Vertex, position), 3, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, position), vertices.size(), "VEC3", lo, hi));
    Extent(vertices, offsetof(Vertex, normal), 3, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, normal), vertices.size(), "VEC3", lo, hi));
    Extent(vertices, offsetof(Vertex, uv), 2, lo, hi);
    accessors.push_back(MinMaxAccessor(0, offsetof(Vertex, uv), vertices.size(), "VEC2", lo, hi));
  }
  // Submesh s uses material s, so submeshes beyond the material table are left out. A skipped
  // submesh does not shift the numbering: with an empty surface the cut face still gets material
  // 1.
  const int submeshes = std::min<int>(mesh.SubMeshCount(), kFragmentMaterials.size());
  for (int s = 0; s < submeshes && !vertices.empty(); ++s) {
    if (mesh.GetSubMesh(s).topology != platform::MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    if (triangles.empty()) continue;  // glTF accessors hold at least one element
    const size_t byteOffset = bin.size() - vertexBytes;
    std::uint32_t smallest = std::numeric_limits<std::uint32_t>::max(), largest = 0;
    for (const int index : triangles) {
      const auto value = static_cast<std::uint32_t>(index);
      AppendU32(bin, value);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // accessors.size() is the number the index accessor is about to receive, 3 for the first
    // primitive and 4 for the second, so this must run before the push below.
    primitives.push_back("{\"attributes\":{\"NORMAL\":1,\"POSITION\":0,\"TEXCOORD_0\":2},\"indices\":" +
                         Number(accessors.size()) + ",\"material\":" + std::to_string(s) +
                         ",\"mode\":" + std::to_string(kTriangles) + "}");
    accessors.push_back("{\"bufferView\":1,\"byteOffset\":" + Number(byteOffset) + ",\"componentType\":" +
                        std::to_string(kUnsignedInt) + ",\"count\":" + Number(triangles.size()) +
                        ",\"max\":[" + std::to_string(largest) + "],\"min\":[" + std::to_string(smallest) +
                        "],\"type\":\"SCALAR\"}");
  }
  const size_t indexBytes = bin.size() - vertexBytes;
  PadTo4(bin, '\0');

  std::vector<std::string> materials;
  // Both materials are written even when a submesh is skipped, which keeps the primitives'
  // material numbers valid.
  for (const FragmentMaterial& material : kFragmentMaterials) {
    materials.push_back("{\"name\":" + Quoted(material.name) +
                        ",\"pbrMetallicRoughness\":{\"baseColorFactor\":" +
                        Array(std::vector<float>{material.color[0], material.color[1], material.color[2], 1.0f}) +
                        ",\"metallicFactor\":0,\"roughnessFactor\":1}}");
  }
  std::string text = "{\"asset\":{\"generator\":\"townbuster fracture library\",\"version\":\"2.0\"}";
  // glTF forbids empty arrays, so these keys appear only when something is drawn. Vertices without
  // a usable triangle list also end up in the else branch, and their accessors are dropped.
  if (!primitives.empty()) {
    text += ",\"accessors\":" + List(accessors);
    text += ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + Number(vertexBytes) +
            ",\"byteOffset\":0,\"byteStride\":" + Number(sizeof(Vertex)) + ",\"target\":" +
            std::to_string(kArrayBuffer) + "},{\"buffer\":0,\"byteLength\":" + Number(indexBytes) +
            ",\"byteOffset\":" + Number(vertexBytes) + ",\"target\":" + std::to_string(kElementArrayBuffer) + "}]";
    text += ",\"buffers\":[{\"byteLength\":" + Number(bin.size()) + "}]";
  } else {
    bin.clear();  // nothing to draw: a valid file with an empty node
  }
  text += ",\"materials\":" + List(materials);
  if (!primitives.empty()) text += ",\"meshes\":[{\"name\":" + Quoted(name) + ",\"primitives\":" + List(primitives) + "}]";
  text += ",\"nodes\":[{" + std::string(primitives.empty() ? "" : "\"mesh\":0,") + "\"name\":" + Quoted(name) + "}]";
  text += ",\"scene\":0,\"scenes\":[{\"nodes\":[0]}]}";
  // Padding must come before the lengths are computed, since both total and the chunk length count
  // it. Spaces are plain whitespace to a JSON parser.
  PadTo4(text, ' ');

  std::string out;
  // 12 bytes of file header, then 8 of length and type before each chunk. With 600 bytes of text
  // and 3320 of binary data the total is 12 + 8 + 600 + 8 + 3320 = 3948.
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

}  // namespace fracture
