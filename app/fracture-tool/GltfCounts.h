#pragma once
// The sizes a glTF or GLB file declares, checked against the data it has before the importer
// reserves room for them (a few bytes can declare gigabytes).

#include <string>

namespace fracture::tool {

/// Throws InputError naming `path` when a GLB declares a length or a chunk longer than the file,
/// or a glTF (either form) declares a buffer longer than its data (the GLB's binary chunk, an
/// embedded data URI, a file beside it), a buffer view outside its buffer, or an accessor whose
/// elements (count, component type and type, at its view's stride) or sparse entries run past the
/// end of their buffer view. Other files, JSON that does not parse and sizes that are not numbers
/// are left to the importer; accessors without a buffer view (all zeros) have no data to check
/// against and are left to the memory limit.
void CheckGltfCounts(const std::string& path);

}  // namespace fracture::tool
