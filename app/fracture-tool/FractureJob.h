#pragma once
// One run of the tool: read the input, break it as the options say, write every fragment into the
// output folder (all files or none) and describe the result.

#include <nlohmann/json.hpp>

#include "app/fracture-tool/ToolOptions.h"

namespace fracture::tool {

/// Runs the job and returns its summary:
///   {"command", "input", "output", "format",
///    "inputMesh": {"triangles", "vertices", "closed", "volume"}, "fragments": [{"file", "triangles", "vertices", "closed", "volume"}...],
///    "inputVolume", "fragmentVolumeSum", "fragmentCount"}
/// Throws InputError (unreadable input), WriteError (output folder), or std::exception from the
/// fracture itself; in every case nothing has been written to the output folder.
nlohmann::json RunFractureJob(const ToolOptions& options);

}  // namespace fracture::tool
