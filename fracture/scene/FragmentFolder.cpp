/*
 * Gathers shared meshes under their file names and writes them together at the end. Add only keeps
 * the mesh alive; the disk is first touched in Commit, which turns an exception from a writer or
 * the staged folder into a log line and a false return.
 */
#include "fracture/scene/FragmentFolder.h"

#include <stdexcept>

#include "fracture/GlbWriter.h"
#include "fracture/ObjWriter.h"
#include "fracture/StagedFolder.h"
#include "platform/core/Log.h"

namespace fracture {

void FragmentFolder::Add(std::shared_ptr<const platform::Mesh> mesh, std::string fileStem) {
  entries_.emplace_back(std::move(mesh), std::move(fileStem));
}

bool FragmentFolder::Commit() const {
  try {
    if (folder_.empty()) throw WriteError("no folder was given to save the fragments in");
    StagedFolder folder(folder_);
    if (format_ == FragmentFileFormat::Obj) folder.WriteFile(kMaterialLibrary, MtlText());
    for (const auto& [mesh, stem] : entries_) {
      if (format_ == FragmentFileFormat::Obj) {
        folder.WriteFile(stem + ".obj", ObjText(*mesh, stem, kMaterialLibrary));
      } else {
        folder.WriteFile(stem + ".glb", GlbBytes(*mesh, stem));
      }
    }
    // Skipped when an earlier write throws, so an incomplete set does not become the target.
    folder.Commit();
    return true;
  } catch (const std::exception& failure) {
    platform::Log::Error(std::string("Saving fragments failed: ") + failure.what());
    return false;
  }
}

}  // namespace fracture
