#pragma once
// The fracture engine on mesh data alone: the cut loop that breaks a mesh into pieces with random
// planes, a single-plane slice, and the step that turns pieces into the meshes of fragment objects.
// The scene-level fragmenter and the command-line tool both stand on these.

#include <vector>

#include "fracture/FractureOptions.h"
#include "fracture/FragmentData.h"
#include "fracture/MeshSlicer.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace fracture {

/// What the cuts of one fracture met, for callers that report it.
struct FractureReport {
  int cuts = 0;
  /// Cuts whose outline crossed itself (overlapping or self-intersecting surfaces); their caps
  /// were filled by the even-odd rule.
  int evenOddCaps = 0;
  /// Cuts whose halves' outlines were not mirror images (an open or non-manifold surface).
  int separateCaps = 0;

  void Add(const SliceReport& slice);
};

/// Cuts `source` with random planes until max(1, options.fragmentCount) pieces exist and returns
/// them in queue order (head to tail). The oldest piece is cut first (breadth first), each through
/// the centre of its bounds, with a normal whose enabled components (options.xAxis, yAxis, zAxis)
/// are drawn from platform::Random in the order x, y, z, each in [-1, 1]; disabled ones are 0.
/// Empty halves (a plane that missed) stay in the list; callers that build objects skip pieces
/// whose triangleCount() is 0. options.detectFloatingFragments is not applied here (see
/// BuildFragmentMeshes). The same random state gives the same pieces.
std::vector<FragmentData> FractureMesh(const FragmentData& source, const FractureOptions& options,
                                       FractureReport* report = nullptr);
/// The same from an engine mesh (submesh 0 the surface, submesh 1 an earlier cut face if any).
/// Throws std::invalid_argument when the mesh cannot be read as fragment data.
std::vector<FragmentData> FractureMesh(const platform::Mesh& source, const FractureOptions& options);

/// The two halves of one cut.
struct SliceResult {
  FragmentData top;     ///< the side the plane normal points to, plane included
  FragmentData bottom;  ///< the other side
};

/// One cut of `source` by the plane through `origin` with normal `normal` (any length), with the
/// cap's texture coordinates scaled and offset as given.
SliceResult SliceMesh(const FragmentData& source, const platform::Vector3& normal,
                      const platform::Vector3& origin,
                      const platform::Vector2& textureScale = {1.0f, 1.0f},
                      const platform::Vector2& textureOffset = {0.0f, 0.0f},
                      SliceReport* report = nullptr);

/// The meshes that fragment objects get for `pieces`, in order: a piece without triangles gives
/// none, any other piece its ToMesh(), or with `detectFloatingFragments` one mesh per connected
/// island (MeshUtils::FindDisconnectedMeshes).
std::vector<platform::Mesh> BuildFragmentMeshes(const std::vector<FragmentData>& pieces,
                                                bool detectFloatingFragments);

}  // namespace fracture
