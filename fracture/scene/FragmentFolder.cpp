#include "fracture/scene/FragmentFolder.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/core/Log.h"

namespace fracture {

namespace fs = std::filesystem;

namespace {

struct SavedMaterial {
  const char* name;
  float color[3];
};
constexpr SavedMaterial kSavedMaterials[] = {{"surface", {0.8f, 0.8f, 0.8f}},
                                             {"cut_face", {0.85f, 0.35f, 0.2f}}};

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

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Absent, or an empty folder.
void CheckTarget(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) throw std::runtime_error(Quoted(target) + " exists and is not a folder");
  if (!fs::is_empty(target, error) || error)
    throw std::runtime_error("the folder " + Quoted(target) + " is not empty");
}

fs::path MakeStaging(const fs::path& target) {
  fs::path parent = fs::absolute(target).lexically_normal().parent_path();
  if (parent.empty()) parent = fs::current_path();
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") name = "fragments";
  std::string pattern = (parent / ("." + name + ".partial-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a staging folder beside " + Quoted(target) +
                             " (is its parent folder missing or read-only?)");
  return pattern;
}

}  // namespace

void FragmentFolder::Add(std::shared_ptr<const platform::Mesh> mesh, std::string fileStem) {
  entries_.emplace_back(std::move(mesh), std::move(fileStem));
}

std::string FragmentFolder::ObjText(const platform::Mesh& mesh, const std::string& name) {
  const std::vector<platform::Vector3> positions = mesh.GetVertices();
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  std::vector<platform::Vector2> uvs = mesh.GetUVs();
  normals.resize(positions.size(), platform::Vector3(0.0f));
  uvs.resize(positions.size(), platform::Vector2(0.0f));
  std::string out = "# fragment mesh\nmtllib " + std::string(kMaterialLibrary) + "\no " + name + "\n";
  for (const platform::Vector3& p : positions) AppendLine(out, "v", p, 3);
  for (const platform::Vector2& uv : uvs) AppendLine(out, "vt", uv, 2);
  for (const platform::Vector3& n : normals) AppendLine(out, "vn", n, 3);
  const int submeshes = std::min(mesh.SubMeshCount(), 2);
  for (int s = 0; s < submeshes; ++s) {
    if (mesh.GetSubMesh(s).topology != platform::MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    if (triangles.empty()) continue;
    out += std::string("usemtl ") + kSavedMaterials[s].name + "\n";
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      out += "f";
      for (size_t k = 0; k < 3; ++k) {
        const std::string index = std::to_string(triangles[t + k] + 1);
        out += " " + index + "/" + index + "/" + index;
      }
      out += "\n";
    }
  }
  return out;
}

std::string FragmentFolder::MtlText() {
  std::string out = "# fragment materials\n";
  for (const SavedMaterial& material : kSavedMaterials) {
    out += std::string("newmtl ") + material.name + "\nKd";
    for (const float c : material.color) AppendFloat(out, c);
    out += "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
  }
  return out;
}

void FragmentFolder::WriteAll(const fs::path& staging) const {
  const auto write = [&](const std::string& fileName, const std::string& bytes) {
    std::ofstream out(staging / fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + Quoted(folder_ / fileName));
  };
  write(kMaterialLibrary, MtlText());
  for (const auto& [mesh, stem] : entries_) write(stem + ".obj", ObjText(*mesh, stem));
}

bool FragmentFolder::Commit() const {
  fs::path staging;
  try {
    if (folder_.empty()) throw std::runtime_error("no folder was given to save the fragments in");
    CheckTarget(folder_);
    staging = MakeStaging(folder_);
    WriteAll(staging);
    CheckTarget(folder_);  // someone may have filled it while we wrote
    std::error_code error;
    if (fs::exists(folder_, error)) fs::remove(folder_, error);  // empty: checked above
    if (!error) fs::rename(staging, folder_, error);
    if (error) throw std::runtime_error("cannot move the fragments into " + Quoted(folder_) + ": " + error.message());
    return true;
  } catch (const std::exception& failure) {
    std::error_code ignored;
    if (!staging.empty()) fs::remove_all(staging, ignored);
    platform::Log::Error(std::string("Saving fragments failed: ") + failure.what());
    return false;
  }
}

}  // namespace fracture
