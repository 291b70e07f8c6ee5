/*
 * Builds the text of a mesh and of its materials in memory and returns it as strings, leaving the
 * saving to the caller. Both functions take material names from the same table, so each name a
 * mesh refers to is defined in the library text.
 */
#include "fracture/ObjWriter.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "fracture/FragmentMaterials.h"

namespace fracture {

namespace {

// Writes its own leading space, so callers append numbers straight after a tag. Without a
// precision argument, to_chars picks the shortest digits that read back as the same float,
// whatever the locale: 0.1f gives " 0.1".
void AppendFloat(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.push_back(' ');
  out.append(buffer, result.ptr);
}

template <typename Vec>
void AppendLine(std::string& out, const char* tag, const Vec& v, int components) {
  out += tag;
  for (int i = 0; i < components; ++i) AppendFloat(out, v[i]);
  out.push_back('\n');
}

}  // namespace

std::string ObjText(const platform::Mesh& mesh, const std::string& name,
                    const std::string& mtlFileName) {
  const std::vector<platform::Vector3> positions = mesh.GetVertices();
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  std::vector<platform::Vector2> uvs = mesh.GetUVs();
  // Faces use one index for position, texture coordinate and normal, so all three lists need the
  // same length.
  normals.resize(positions.size(), platform::Vector3(0.0f));
  uvs.resize(positions.size(), platform::Vector2(0.0f));

  std::string out;
  out.reserve(positions.size() * 96 + static_cast<size_t>(mesh.IndexCount()) * 12 + 128);
  out += "# fracture fragment\nmtllib " + mtlFileName + "\no " + name + "\n";
  for (const platform::Vector3& p : positions) AppendLine(out, "v", p, 3);
  for (const platform::Vector2& uv : uvs) AppendLine(out, "vt", uv, 2);
  for (const platform::Vector3& n : normals) AppendLine(out, "vn", n, 3);
  // Submeshes beyond the material table have no name to refer to and are left out.
  const int submeshes = std::min<int>(mesh.SubMeshCount(), kFragmentMaterials.size());
  for (int s = 0; s < submeshes; ++s) {
    if (mesh.GetSubMesh(s).topology != platform::MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    if (triangles.empty()) continue;
    out += std::string("usemtl ") + kFragmentMaterials[static_cast<size_t>(s)].name + "\n";
    for (size_t t = 0; t < triangles.size(); t += 3) {
      out += "f";
      for (size_t k = 0; k < 3; ++k) {
        // OBJ counts from 1, so triangle 0 1 2 becomes "f 1/1/1 2/2/2 3/3/3".
        const std::string index = std::to_string(triangles[t + k] + 1);
        out += " " + index + "/" + index + "/" + index;
      }
      out += "\n";
    }
  }
  return out;
}

std::string MtlText() {
  std::string out = "# fracture fragment materials\n";
  for (const FragmentMaterial& material : kFragmentMaterials) {
    out += std::string("newmtl ") + material.name + "\nKd";
    for (const float c : material.color) AppendFloat(out, c);
    out += "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
  }
  return out;
}

}  // namespace fracture
