#pragma once
// The pre-cut buildings of the town: a few low-poly types, each one closed mesh, cut into pieces
// by the fracture library with a fixed seed the first time a type and height (its storeys) is
// needed in a program run and reused on every later scene load (a level reload stays fast and
// every run cuts alike).
//
// A building is an AddToFracture object whose first child is the intact model (tag "Building", a
// kinematic rigid body and a convex collider, so that blasts and rockets find it), followed by its
// pieces (tag "Fragment", each with its mesh and a renderer: the building's colour and the cut-face
// material). AddToFracture equips and hides the pieces when the building starts.

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace game::content {

enum class BuildingType { House, Flats, Tower, Shed };

struct BuildingCut {
  std::shared_ptr<platform::Mesh> intact;
  std::vector<std::shared_ptr<platform::Mesh>> pieces;  ///< each centred on its own origin
  std::vector<platform::Vector3> pieceOffsets;          ///< where each piece sits on the model
};

/// How tall a type may be built, in storeys, and how tall it is unless told.
struct StoreyRange {
  int least = 1, most = 1, usual = 1;
};
StoreyRange Storeys(BuildingType type);

/// The cut of a building type at a height: made on the first call of the run, the same meshes
/// afterwards. `storeys` outside the type's range (0 included) means its usual height.
const BuildingCut& CutBuilding(BuildingType type, int storeys = 0);

/// A building of `type` standing on the ground at `at`, turned `yawDegrees` about y, painted
/// in the type's colour number `colour` (any integer; it wraps), `storeys` high (0: the usual).
platform::GameObject* BuildBuilding(BuildingType type, const platform::Vector3& at, float yawDegrees, int colour,
                                    int storeys = 0);

}  // namespace game::content
