#pragma once
// Saves the meshes of one fracture into a folder, all at once or not at all: each mesh as a
// Wavefront OBJ file named after its fragment object ("Fragment0.obj", ...) with the shared
// material library "fragments.mtl" (material "surface" for submesh 0, "cut_face" for submesh
// 1). The files are written into a hidden staging folder beside the target, which takes the
// target's place only when every file is written; the target must be absent or an empty folder.
// A failure is logged as an error naming the path and leaves the target as it was; the fragment
// objects themselves are never affected.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"

namespace fracture {

class FragmentFolder {
 public:
  explicit FragmentFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// Keeps the mesh to be written as `<fileStem>.obj`. The mesh is shared, not copied.
  void Add(std::shared_ptr<const platform::Mesh> mesh, std::string fileStem);
  int Count() const { return static_cast<int>(entries_.size()); }

  /// Writes every mesh added; true when the folder now holds them all. On failure logs an error
  /// with the path and returns false. An empty folder path is a failure too.
  bool Commit() const;

  /// The OBJ text of one mesh, object `name`, with "fragments.mtl" as its material library.
  /// Numbers are written in their shortest exact form, so reading them back gives the same floats.
  static std::string ObjText(const platform::Mesh& mesh, const std::string& name);
  static std::string MtlText();
  static constexpr const char* kMaterialLibrary = "fragments.mtl";

 private:
  void WriteAll(const std::filesystem::path& staging) const;

  std::filesystem::path folder_;
  std::vector<std::pair<std::shared_ptr<const platform::Mesh>, std::string>> entries_;
};

}  // namespace fracture
