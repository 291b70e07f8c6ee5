#pragma once
// Saves the meshes of one fracture into a folder, all at once or not at all: each mesh as a
// file named after its fragment object ("Fragment0.obj", ...), in Wavefront OBJ with the shared
// material library "fragments.mtl", or as binary glTF ("Fragment0.glb"); either way submesh 0 is
// the material "surface" and submesh 1 "cut_face" (see ObjWriter and GlbWriter). The files are
// written through a StagedFolder: into a hidden folder beside the target, which takes the
// target's place only when every file is written; the target must be absent or an empty folder.
// A failure is logged as an error naming the path and leaves the target as it was; the fragment
// objects themselves are never affected.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fracture/FragmentFileFormat.h"
#include "platform/render/Mesh.h"

namespace fracture {

class FragmentFolder {
 public:
  explicit FragmentFolder(std::filesystem::path folder, FragmentFileFormat format = FragmentFileFormat::Obj)
      : folder_(std::move(folder)), format_(format) {}

  /// Keeps the mesh to be written as `<fileStem>.obj` (or .glb). The mesh is shared, not copied.
  void Add(std::shared_ptr<const platform::Mesh> mesh, std::string fileStem);
  int Count() const { return static_cast<int>(entries_.size()); }

  /// Writes every mesh added; true when the folder now holds them all. On failure logs an error
  /// with the path and returns false. An empty folder path is a failure too.
  bool Commit() const;

  static constexpr const char* kMaterialLibrary = "fragments.mtl";

 private:
  std::filesystem::path folder_;
  FragmentFileFormat format_;
  std::vector<std::pair<std::shared_ptr<const platform::Mesh>, std::string>> entries_;
};

}  // namespace fracture
