#pragma once
// Meshes made of a few boxes, for the segmented characters, barrels and tanks: each box flat
// faced, in the engine's winding, on a submesh of its choice.

#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace game::content {

struct BoxPart {
  platform::Vector3 centre{0.0f};
  platform::Vector3 size{1.0f};
  int submesh = 0;
};

/// One mesh of every box of `parts`, with `submeshes` submeshes (at least the highest one used).
std::shared_ptr<platform::Mesh> CombinedBoxes(const std::vector<BoxPart>& parts, int submeshes = 1);

}  // namespace game::content
