#pragma once
// One run of the tool: read the input, break it as the options say, write every fragment into the
// output folder (all files or none) and describe the result.

#include <nlohmann/json.hpp>

#include "app/fracture-tool/ToolOptions.h"

namespace fracture::tool {

/// Runs the job and returns its summary:
///   {"command", "input", "output", "format",
///    "inputMesh": {"triangles", "vertices", "closed", "volume"}, "fragments": [{"file", "triangles", "vertices", "closed", "volume"}...],
///    "inputVolume", "fragmentVolumeSum", "fragmentCount", "warnings": ["..."]}
/// "closed" means every edge is shared by exactly two triangles with exact positions. Pieces
/// without volume are left out; an inside-out closed input is turned right side out first. Every
/// warning (open, over-shared or inside-out input, self-crossing cut faces, pieces left out,
/// fewer pieces than asked) is listed in "warnings".
/// Throws InputError (unreadable input), WriteError (output folder), or std::exception from the
/// fracture itself; in every case nothing has been written to the output folder.
nlohmann::json RunFractureJob(const ToolOptions& options);

}  // namespace fracture::tool
