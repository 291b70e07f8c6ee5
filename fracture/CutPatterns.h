#pragma once
// The fracture patterns beside the plain random planes, and the parallel form of those planes.
// Every pattern draws its random numbers from platform::Random first, on the calling thread and
// in a fixed order, and then cuts; the cutting itself is a pure function of the source, the
// draws and the impact point, so any thread count gives byte-identical pieces.
//
//  - Planes: the breadth-first random planes of FractureMesh. Cut j of the queue always halves
//    queue entry j into entries 2j+1 and 2j+2, so every cut can run as soon as the cut that made
//    its piece has; the normals are drawn beforehand in queue order (x, y, z of each, enabled
//    axes only, exactly as FractureMesh draws them).
//  - Impact: fragmentCount - 1 cuts, one at a time. Each cut takes the piece that is largest for
//    its distance from the impact point (bounding-box diagonal / (1 + distance / (a tenth of the
//    source's diagonal)); the earliest piece on a tie) and cuts it with the next random normal
//    through a point three quarters of the way from its centre to the point of its box nearest
//    the impact. Pieces come out small near the impact and large far from it. The cut piece is
//    removed and its top and bottom halves are appended.
//  - Voronoi: fragmentCount seed points drawn uniformly in the source's bounding box (x, y, z
//    each); the cell of a seed is the source cut by the bisector plane between it and every other
//    seed, nearest seeds first, keeping the side of its own seed. Cells are cut in parallel and
//    returned in seed order. The cells partition space, so the pieces' volumes add up to the
//    source's; a cell may be empty (a seed in a hollow of a concave mesh) or hold several islands.
//
// Pieces without triangles stay in the result, as FractureMesh leaves them; the fragmenter skips
// them.

#include <vector>

#include "fracture/FractureEngine.h"
#include "fracture/FractureOptions.h"
#include "fracture/FragmentData.h"
#include "platform/math/Math.h"

namespace fracture {

/// The random draws of one fracture, made before any cut.
struct PatternDraws {
  std::vector<platform::Vector3> normals;  ///< Planes and Impact: one per cut
  std::vector<platform::Vector3> seeds;    ///< Voronoi: one per cell
};

/// Draws what options.pattern needs for `source` from platform::Random (calling thread only).
PatternDraws DrawPattern(const FragmentData& source, const FractureOptions& options);

/// Cuts `source` by options.pattern with the given draws on options.threadCount threads.
/// `impactPoint` (the source's object space) is read by the Impact pattern only. Safe to call
/// from any thread. What the cuts met is added to `report` when one is given.
std::vector<FragmentData> CutByPattern(const FragmentData& source, const FractureOptions& options,
                                     const PatternDraws& draws, const platform::Vector3& impactPoint,
                                     FractureReport* report = nullptr);

/// DrawPattern then CutByPattern. With the Planes pattern the pieces equal FractureMesh's for the
/// same random state, whatever the thread count.
std::vector<FragmentData> FracturePieces(const FragmentData& source, const FractureOptions& options,
                                         const platform::Vector3& impactPoint = platform::Vector3(0.0f),
                                         FractureReport* report = nullptr);

}  // namespace fracture
