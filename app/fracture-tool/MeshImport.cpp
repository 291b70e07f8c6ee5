#include "app/fracture-tool/MeshImport.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

namespace fracture::tool {

namespace {

using platform::Vector2;
using platform::Vector3;

struct Joined {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
};

class Joiner {
 public:
  Joiner(const aiScene& scene, const std::string& path) : scene_(scene), path_(path) {}

  Joined Run() {
    Walk(*scene_.mRootNode, aiMatrix4x4());
    return std::move(joined_);
  }

 private:
  void Walk(const aiNode& node, const aiMatrix4x4& parent) {
    const aiMatrix4x4 world = parent * node.mTransformation;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
      if (node.mMeshes[m] >= scene_.mNumMeshes) Fail("a node names a mesh that does not exist");
      AddMesh(*scene_.mMeshes[node.mMeshes[m]], world);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) Walk(*node.mChildren[c], world);
  }

  void AddMesh(const aiMesh& mesh, const aiMatrix4x4& world) {
    if (!mesh.HasPositions()) return;
    const size_t base = joined_.positions.size();
    if (base + mesh.mNumVertices > static_cast<size_t>(std::numeric_limits<int>::max())) {
      Fail("too many vertices");
    }
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    // A mirroring transform turns the faces inside out; swapping two corners turns them back.
    const bool mirrored = aiMatrix3x3(world).Determinant() < 0.0f;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
      const aiVector3D p = world * mesh.mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        Fail("vertex " + std::to_string(v) + " of mesh '" + mesh.mName.C_Str() +
             "' has a position that is not a finite number");
      }
      joined_.positions.emplace_back(p.x, p.y, p.z);
      Vector3 normal(0.0f);
      if (mesh.HasNormals()) {
        const aiVector3D n = (normalMatrix * mesh.mNormals[v]).NormalizeSafe();
        if (std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) normal = {n.x, n.y, n.z};
      }
      joined_.normals.push_back(normal);
      Vector2 uv(0.0f);
      if (mesh.HasTextureCoords(0)) uv = {mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y};
      joined_.uvs.push_back(uv);
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      if (face.mNumIndices != 3) continue;  // points and lines have no surface to cut
      for (unsigned k = 0; k < 3; ++k) {
        if (face.mIndices[k] >= mesh.mNumVertices) {
          Fail("face " + std::to_string(f) + " of mesh '" + mesh.mName.C_Str() +
               "' names vertex " + std::to_string(face.mIndices[k]) + " of " +
               std::to_string(mesh.mNumVertices));
        }
      }
      const unsigned second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
      for (const unsigned k : {0u, second, third}) {
        joined_.triangles.push_back(static_cast<int>(base + face.mIndices[k]));
      }
    }
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw InputError("'" + path_ + "': " + why);
  }

  const aiScene& scene_;
  const std::string& path_;
  Joined joined_;
};

}  // namespace

platform::Mesh LoadMesh(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw InputError("cannot read '" + path + "': " +
                     (std::filesystem::exists(path, error) ? "not a file" : "no such file"));
  }
  Assimp::Importer importer;
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                         aiProcess_GenSmoothNormals | aiProcess_SortByPType |
                         aiProcess_ValidateDataStructure;
  const aiScene* scene = importer.ReadFile(path, flags);
  if (scene == nullptr || scene->mRootNode == nullptr ||
      (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
    const std::string reason = importer.GetErrorString();
    throw InputError("cannot read '" + path + "': " +
                     (reason.empty() ? std::string("not a mesh file the importer understands") : reason));
  }
  Joined joined = Joiner(*scene, path).Run();
  if (joined.triangles.empty()) throw InputError("'" + path + "' holds no triangles");

  platform::Mesh mesh;
  mesh.SetVertices(joined.positions);
  mesh.SetNormals(joined.normals);
  mesh.SetUVs(joined.uvs);
  mesh.SetTriangles(joined.triangles, 0);
  return mesh;
}

}  // namespace fracture::tool
