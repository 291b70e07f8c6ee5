/*
 * Loads a mesh file through Assimp and hands it back as one indexed triangle mesh with a single
 * submesh. LoadMesh first compares declared element counts with the file's size, then arms the
 * allocation limit and runs ImportMesh under it. ImportMesh has Joiner flatten the node tree into
 * the arrays of a Joined, which JoinIdentical then compacts and SmoothMissingNormals completes. A
 * refused file and an exhausted memory allowance both reach the caller as InputError.
 */
#include "app/fracture-tool/MeshImport.h"

#include "app/fracture-tool/AllocationLimit.h"
#include "app/fracture-tool/GltfCounts.h"
#include "app/fracture-tool/VertexLines.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <vector>

namespace fracture::tool {

namespace {

using platform::Vector2;
using platform::Vector3;

// The four vertex arrays run in parallel and have the same length; triangles holds three indices
// into them per face.
struct Joined {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  std::vector<char> needsNormal;  ///< per vertex: the file gave it no normal
};

// An open-addressing set of vertex indices, keyed by what `equal` and `hash` say of them.
template <typename Hash, typename Equal>
std::vector<int> FirstOfEach(std::size_t count, Hash hash, Equal equal) {
  // A power of two lets the mask stand in for a modulo, and at least twice `count` slots means
  // there is a free one to end every probe: 20 items get 64 slots.
  std::size_t slotCount = 16;
  while (slotCount < count * 2) slotCount *= 2;
  std::vector<int> slots(slotCount, -1);
  std::vector<int> first(count);
  const std::size_t mask = slotCount - 1;
  for (std::size_t i = 0; i < count; ++i) {
    // Equal items must have equal hashes, or they would start probing at different slots and miss
    // each other; that is why Mix treats the two zeros as one.
    for (std::size_t slot = hash(i) & mask;; slot = (slot + 1) & mask) {
      // A free slot means no equal item came before, so i stands for itself. Hence first[i] is
      // never greater than i, which JoinIdentical relies on.
      if (slots[slot] < 0) {
        slots[slot] = static_cast<int>(i);
        first[i] = static_cast<int>(i);
        break;
      }
      if (equal(static_cast<std::size_t>(slots[slot]), i)) {
        first[i] = slots[slot];
        break;
      }
    }
  }
  return first;
}

std::uint64_t Mix(std::uint64_t h, float value) {
  std::uint32_t bits = 0;
  if (value != 0.0f) std::memcpy(&bits, &value, sizeof bits);  // -0 and +0 alike
  h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ull;
}

std::uint64_t PositionHash(const Vector3& p) {
  const std::uint64_t h = Mix(Mix(Mix(0, p.x), p.y), p.z);
  return h ^ (h >> 31);
}

// Joins vertices that agree exactly in position, normal and texture coordinates (the importer
// gives one vertex per face corner), in linear time.
void JoinIdentical(Joined& mesh) {
  const std::size_t n = mesh.positions.size();
  const std::vector<int> first = FirstOfEach(
      n,
      [&](std::size_t i) {
        std::uint64_t h = PositionHash(mesh.positions[i]);
        h = Mix(Mix(Mix(h, mesh.normals[i].x), mesh.normals[i].y), mesh.normals[i].z);
        h = Mix(Mix(h, mesh.uvs[i].x), mesh.uvs[i].y);
        return static_cast<std::size_t>(h ^ (h >> 29));
      },
      [&](std::size_t a, std::size_t b) {
        // needsNormal is compared but not hashed: a normal the file gave as zero and a missing one
        // share a hash yet stay apart here, since the latter is still to be computed.
        return mesh.positions[a] == mesh.positions[b] && mesh.normals[a] == mesh.normals[b] &&
               mesh.uvs[a] == mesh.uvs[b] && mesh.needsNormal[a] == mesh.needsNormal[b];
      });
  std::vector<int> remap(n);
  Joined joined;
  for (std::size_t i = 0; i < n; ++i) {
    // The first of a kind comes earlier than its copies, so its remap entry is already set: first
    // = {0, 1, 0, 3} gives remap = {0, 1, 0, 2}.
    if (first[i] != static_cast<int>(i)) {
      remap[i] = remap[static_cast<std::size_t>(first[i])];
      continue;
    }
    remap[i] = static_cast<int>(joined.positions.size());
    joined.positions.push_back(mesh.positions[i]);
    joined.normals.push_back(mesh.normals[i]);
    joined.uvs.push_back(mesh.uvs[i]);
    joined.needsNormal.push_back(mesh.needsNormal[i]);
  }
  joined.triangles = std::move(mesh.triangles);
  for (int& index : joined.triangles) index = remap[static_cast<std::size_t>(index)];
  mesh = std::move(joined);
}

// Smooth normals for the vertices the file gave none: the area-weighted face normals around each
// position, summed over every vertex at that position.
void SmoothMissingNormals(Joined& mesh) {
  if (std::find(mesh.needsNormal.begin(), mesh.needsNormal.end(), 1) == mesh.needsNormal.end()) return;
  const std::size_t n = mesh.positions.size();
  // Grouping by position alone, unlike the join above, gives vertices split by a texture seam the
  // same normal.
  const std::vector<int> group = FirstOfEach(
      n, [&](std::size_t i) { return static_cast<std::size_t>(PositionHash(mesh.positions[i])); },
      [&](std::size_t a, std::size_t b) { return mesh.positions[a] == mesh.positions[b]; });
  std::vector<glm::dvec3> sums(n, glm::dvec3(0.0));
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    const glm::dvec3 pa(mesh.positions[static_cast<std::size_t>(a)]);
    // The cross product's length is twice the face's area, and leaving it unnormalised provides
    // the weighting: a right angle with legs of 1 and 1 adds a vector of length 1, one with legs
    // of 2 and 2 a vector of length 4.
    const glm::dvec3 face = glm::cross(glm::dvec3(mesh.positions[static_cast<std::size_t>(b)]) - pa,
                                       glm::dvec3(mesh.positions[static_cast<std::size_t>(c)]) - pa);
    for (const int corner : {a, b, c}) sums[static_cast<std::size_t>(group[static_cast<std::size_t>(corner)])] += face;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!mesh.needsNormal[i]) continue;
    const glm::dvec3 sum = sums[static_cast<std::size_t>(group[i])];
    const double length = glm::length(sum);
    // Faces that cancel out, or a vertex in no face with area, give a zero sum without a
    // direction; it becomes kUp.
    mesh.normals[i] = length > 0.0 && std::isfinite(length) ? Vector3(sum / length) : platform::kUp;
  }
}

// Walks the scene's node tree and gathers its meshes, moved into the root's space, in one Joined.
// It keeps references to scene and path, so both have to outlive it, and Run moves the result out,
// so call it once.
class Joiner {
 public:
  Joiner(const aiScene& scene, const std::string& path) : scene_(scene), path_(path) {}

  Joined Run() {
    Walk(*scene_.mRootNode, aiMatrix4x4());
    return std::move(joined_);
  }

 private:
  void Walk(const aiNode& node, const aiMatrix4x4& parent) {
    // The child's transform applies first, then its parents'. A mesh named by two nodes is added
    // twice, once per placement.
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
    // Normals take the inverse transpose so that they stay perpendicular under uneven scaling:
    // with x scaled by 2, (1, 1, 0) turns into (0.5, 1, 0) before it is normalised.
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    // A mirroring transform turns the faces inside out; swapping two corners turns them back.
    const bool mirrored = aiMatrix3x3(world).Determinant() < 0.0f;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
      const aiVector3D p = world * mesh.mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        const int line = NonFiniteVertexLine(path_);
        if (line > 0) Fail("line " + std::to_string(line) + ": a vertex position is not a finite number");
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
      joined_.needsNormal.push_back(mesh.HasNormals() ? 0 : 1);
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
        // Face indices count from the mesh's own first vertex; with base 100, index 2 becomes 102.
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

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

[[noreturn]] void Oversized(const std::string& path, const std::string& what) {
  throw InputError("'" + path + "': " + what + ", more than the file's size can hold");
}

// PLY: every declared element takes at least one byte per property in any encoding.
void CheckPlyCounts(const std::string& path, const std::string& head, std::uintmax_t size) {
  std::istringstream lines(head);
  std::string line;
  long double needed = 0;
  long double count = 0;
  int properties = 0;
  // Books the element whose properties have just been read, so it runs when the next element
  // starts and once more after the header. An element without properties still counts as one byte.
  // 1000 vertices with 3 properties and 2000 faces with one list need at least 5000 bytes.
  const auto close = [&] { needed += count * std::max(properties, 1); };
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "element") {
      close();
      std::string name;
      words >> name >> count;
      properties = 0;
      // An unreadable count adds nothing to the total, which keeps it a lower bound.
      if (!words) count = 0;
    } else if (word == "property") {
      ++properties;
    } else if (word == "end_header") {
      break;
    }
  }
  close();
  if (needed > static_cast<long double>(size)) Oversized(path, "its header declares elements");
}

// OFF: "OFF" then the vertex and face counts; each vertex or face takes at least two bytes.
void CheckOffCounts(const std::string& path, const std::string& head, std::uintmax_t size) {
  std::istringstream words(head);
  std::string word;
  words >> word;
  if (word.find("OFF") == std::string::npos) return;
  long double vertices = 0, faces = 0;
  if (word.size() > 3 && std::isdigit(static_cast<unsigned char>(word.back()))) return;
  if (!(words >> vertices >> faces)) return;
  // 8 vertices and 12 faces need at least 40 bytes.
  if ((vertices + faces) * 2 > static_cast<long double>(size)) {
    Oversized(path, "it declares " + std::to_string(static_cast<unsigned long long>(vertices)) +
                        " vertices and " + std::to_string(static_cast<unsigned long long>(faces)) + " faces");
  }
}

// Binary STL: an 80-byte header, a triangle count and 50 bytes per triangle.
void CheckStlCount(const std::string& path, const std::string& head, std::uintmax_t size) {
  // A file that begins with "solid" is taken for the text form, which has no triangle count; the
  // binary count sits at byte 80, so 84 bytes have to be there.
  if (head.size() < 84 || head.rfind("solid", 0) == 0) return;
  std::uint32_t triangles = 0;
  for (int b = 3; b >= 0; --b) triangles = triangles << 8 | static_cast<unsigned char>(head[80 + static_cast<std::size_t>(b)]);
  // 50.0L keeps the product out of 32-bit arithmetic, where 100000000 triangles would wrap round.
  // 12 triangles need 684 bytes.
  if (84 + 50.0L * triangles > static_cast<long double>(size)) {
    Oversized(path, "it declares " + std::to_string(triangles) + " triangles");
  }
}

// Formats that declare their element counts up front: a count the file cannot hold is refused
// before the importer reserves room for it.
void CheckDeclaredCounts(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return;
  std::ifstream in(path, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts a short file's head to the bytes read, so that size tests on it hold and no zero padding
  // is parsed.
  head.resize(static_cast<std::size_t>(in.gcount()));
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (extension == ".ply" || head.rfind("ply", 0) == 0) CheckPlyCounts(path, head, size);
  if (extension == ".off") CheckOffCounts(path, head, size);
  if (extension == ".stl") CheckStlCount(path, head, size);
}

// Arms the allocation limit for the scope of an import.
class ArmedLimit {
 public:
  explicit ArmedLimit(std::uint64_t bytes) { AllocationLimit::Arm(bytes); }
  // Runs on a throw as well, so the limit never outlasts the import.
  ~ArmedLimit() { AllocationLimit::Disarm(); }
  ArmedLimit(const ArmedLimit&) = delete;
  ArmedLimit& operator=(const ArmedLimit&) = delete;
};

std::string MemoryMessage(const std::string& path, std::uint64_t bytes) {
  return "'" + path + "': importing it would take more than " + std::to_string(bytes >> 20) +
         " MiB of memory (--max-memory)";
}

}  // namespace

// The import itself, under the limit LoadMesh arms.
platform::Mesh ImportMesh(const std::string& path);

platform::Mesh LoadMesh(const std::string& path, std::uint64_t maxMemoryBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw InputError("cannot read '" + path + "': " +
                     (std::filesystem::exists(path, error) ? "not a file" : "no such file"));
  }
  CheckDeclaredCounts(path);
  // Declared outside the try block, so it is still armed while the handlers run and WasExceeded is
  // read before Disarm.
  ArmedLimit limit(maxMemoryBytes);
  try {
    // Under the limit: a glTF's JSON is read whole.
    CheckGltfCounts(path);
    return ImportMesh(path);
  } catch (const std::bad_alloc&) {
    throw InputError(MemoryMessage(path, maxMemoryBytes));
  } catch (const InputError&) {
    // The importer can swallow a failed allocation and report an ordinary read error, so the flag
    // decides whether the message should name memory instead.
    if (AllocationLimit::WasExceeded()) throw InputError(MemoryMessage(path, maxMemoryBytes));
    throw;
  }
}

platform::Mesh ImportMesh(const std::string& path) {
  Assimp::Importer importer;
  // Works together with aiProcess_SortByPType: meshes are split by primitive type and those of
  // points or lines are dropped.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  // Identical vertices are joined and missing normals made below, in linear time (the
  // importer's own steps for them search neighbourhoods and take seconds on a million triangles).
  const unsigned flags = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure;
  // The importer owns the scene, so it has to stay alive until Joiner has copied out what is
  // needed.
  const aiScene* scene = importer.ReadFile(path, flags);
  if (scene == nullptr || scene->mRootNode == nullptr ||
      (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
    const std::string reason = importer.GetErrorString();
    throw InputError("cannot read '" + path + "': " +
                     (reason.empty() ? std::string("not a mesh file the importer understands") : reason));
  }
  Joined joined = Joiner(*scene, path).Run();
  if (joined.triangles.empty()) throw InputError("'" + path + "' holds no triangles");
  JoinIdentical(joined);
  SmoothMissingNormals(joined);

  platform::Mesh mesh;
  mesh.SetVertices(joined.positions);
  mesh.SetNormals(joined.normals);
  mesh.SetUVs(joined.uvs);
  mesh.SetTriangles(joined.triangles, 0);
  return mesh;
}

}  // namespace fracture::tool
