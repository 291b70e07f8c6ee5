#pragma once
// Keeps a cavity with the shell around it when a piece is split into islands: an island whose
// surface faces inward (negative volume) is the wall of a hole inside another island, not a
// separate solid, so it is joined to the smallest outward-facing island that contains it.

#include <vector>

#include "platform/render/Mesh.h"

namespace fracture::tool {

/// `islands` as FindDisconnectedMeshes gives them for one piece; returns them with every
/// inward-facing island joined to the smallest outward island containing its first vertex (by
/// the even-odd ray rule). An inward island inside no outward one stays as it is.
std::vector<platform::Mesh> JoinCavitiesToShells(std::vector<platform::Mesh> islands);

}  // namespace fracture::tool
