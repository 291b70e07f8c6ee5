/*
 * Bakes triangles into a one-tile Detour nav mesh and answers position and path queries on it.
 * Build runs Recast's stages in a fixed order, from voxels through regions and outlines to
 * polygons, then hands the result to Detour and creates the query object. SamplePosition and
 * PathLength share that query object and `filter_`, while DebugLines reads the mesh itself.
 * Without a successful Build, the queries report no result and DebugLines adds nothing.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

// Build sets this flag on walkable polygons and the filter asks for it, so both sides must agree
// or queries find nothing.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxQueryNodes = 4096;
// Sizes the stack buffers in PathLength. A route through more polygons is cut short and so counts
// as no path.
constexpr int kMaxPathPolys = 512;

// Owners of Recast's intermediate buffers, freed however the build ends.
struct RecastBuffers {
  // These start as null, which the Recast free functions accept, so Build can return after any
  // stage and the buffers made so far are released.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  ~RecastBuffers() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
  }
};

// Vector3 is three packed floats, so a pointer to the first vertex also serves as the flat x, y, z
// array Recast reads.
const float* Ptr(const Vector3& v) { return &v.x; }

// Floors inside a solid, up to just below its top (the top stays walkable), are not walkable.
bool MarkSolids(rcContext& context, std::span<const NavVolume> volumes, const rcConfig& cfg,
                rcCompactHeightfield& compact) {
  std::vector<float> footprint;
  for (const NavVolume& volume : volumes) {
    // The two cells of margin keep the voxelised top surface out of the marked range. With cells
    // 0.2 high, a box from 0 to 3 is marked up to 2.6, while one from 0 to 0.3 would end at -0.1
    // and is skipped.
    const float top = volume.maxY - 2.0f * cfg.ch;
    if (top <= volume.minY) continue;
    footprint.clear();
    for (const Vector3& p : volume.footprint) footprint.insert(footprint.end(), {p.x, p.y, p.z});
    rcMarkConvexPolyArea(&context, footprint.data(), static_cast<int>(volume.footprint.size()), volume.minY, top,
                         RC_NULL_AREA, compact);
  }
  // There is no failing case; the true result lets the call stand in Build's chain of ||
  // conditions.
  return true;
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkableFlag);
  filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
  // The query object points into the mesh, so it goes first. Resetting both pointers makes IsBuilt
  // false and lets Clear run again without freeing twice.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  stats_ = {};
}

bool NavMesh::Build(std::span<const Vector3> vertices, std::span<const int> indices,
                    const NavMeshBuildSettings& settings, std::string& error) {
  // With no volumes, floors inside closed boxes are not marked and can stay walkable.
  return Build(vertices, indices, {}, settings, error);
}

bool NavMesh::Build(std::span<const Vector3> vertices, std::span<const int> indices,
                    std::span<const NavVolume> volumes, const NavMeshBuildSettings& s, std::string& error) {
  const auto started = std::chrono::steady_clock::now();
  // The old mesh goes before any check, so a failed build leaves an empty mesh, not the previous
  // one.
  Clear();
  settings_ = s;
  const int triangleCount = static_cast<int>(indices.size() / 3);
  const int vertexCount = static_cast<int>(vertices.size());
  if (triangleCount == 0 || vertexCount == 0) {
    error = "nav mesh: no static geometry to walk on";
    return false;
  }
  // Recast uses the indices without checking them, so one bad index would read outside the vertex
  // array.
  for (int index : indices) {
    if (index < 0 || index >= vertexCount) {
      error = "nav mesh: triangle index " + std::to_string(index) + " outside the " +
              std::to_string(vertexCount) + " vertices";
      return false;
    }
  }
  // Writing the tests as !(x > 0) also turns away NaN, which x <= 0 would let through.
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f) {
    error = "nav mesh: cell sizes and agent height must be positive";
    return false;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Recast counts in cells. Height and radius round up and climb rounds down, so rounding does not
  // make the agent smaller or a better climber. With the defaults, 1.8 / 0.2 gives 9 cells of
  // height, 0.5 / 0.2 gives 2 of climb and 0.4 / 0.4 gives 1 of radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  // Counted in cells, so its real size follows cellSize: 400 cells of 0.4 x 0.4 cover 64 square
  // units.
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  const float* flat = Ptr(vertices[0]);
  rcCalcBounds(flat, vertexCount, cfg.bmin, cfg.bmax);
  // Room above the highest face for the agents standing on it.
  cfg.bmax[1] += s.agentHeight;
  // The bake box is the overlap of the geometry and the requested area. Ground from -500 to 500
  // with an area from -50 to 50 is baked 100 units wide, which is 250 cells of 0.4. An overlap
  // without thickness on some axis ends the build.
  if (s.limitArea) {
    for (int axis = 0; axis < 3; ++axis) {
      cfg.bmin[axis] = std::max(cfg.bmin[axis], s.areaMin[axis]);
      cfg.bmax[axis] = std::min(cfg.bmax[axis], s.areaMax[axis]);
    }
    if (cfg.bmin[0] >= cfg.bmax[0] || cfg.bmin[1] >= cfg.bmax[1] || cfg.bmin[2] >= cfg.bmax[2]) {
      error = "nav mesh: no static geometry inside the bake area";
      return false;
    }
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // False turns off Recast's logging and timers.
  rcContext context(false);
  RecastBuffers b;
  // Zero means not walkable. rcMarkWalkableTriangles sets just the triangles that pass the slope
  // test and leaves the others as they are, so the array has to start at zero.
  std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&context, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "nav mesh: out of memory for the height field";
    return false;
  }
  rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, flat, vertexCount, indices.data(), triangleCount,
                          areas.data());
  // Triangles that are too steep are rasterised as well, since they still block the space they
  // fill.
  if (!rcRasterizeTriangles(&context, flat, vertexCount, indices.data(), areas.data(), triangleCount, *b.solid,
                            cfg.walkableClimb)) {
    error = "nav mesh: rasterising the level failed";
    return false;
  }
  // Order matters: the first filter can make spans walkable again, such as a kerb within climbing
  // height, and the next two take walkability away at ledges and under low ceilings.
  rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *b.solid);

  b.compact = rcAllocCompactHeightfield();
  // Each step works on what the one before left in `compact`. Solids are marked before the erosion
  // so that the agent radius is kept from their sides too, and regions come last because they
  // group the cells that are still walkable.
  if (!b.compact || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
      !MarkSolids(context, volumes, cfg, *b.compact) ||
      !rcErodeWalkableArea(&context, cfg.walkableRadius, *b.compact) ||
      // Monotone regions: a third of the watershed's build time, and towns are mostly open ground.
      !rcBuildRegionsMonotone(&context, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "nav mesh: building the walkable regions failed";
    return false;
  }
  b.contours = rcAllocContourSet();
  if (!b.contours || !rcBuildContours(&context, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours)) {
    error = "nav mesh: tracing the region outlines failed";
    return false;
  }
  b.polys = rcAllocPolyMesh();
  if (!b.polys || !rcBuildPolyMesh(&context, *b.contours, cfg.maxVertsPerPoly, *b.polys)) {
    error = "nav mesh: building the polygons failed";
    return false;
  }
  if (b.polys->npolys == 0) {
    error = "nav mesh: nothing in the level is walkable";
    return false;
  }
  // The flags have to be filled in here, because a polygon with flag 0 does not pass `filter_`.
  for (int i = 0; i < b.polys->npolys; ++i) {
    b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = b.polys->verts;
  params.vertCount = b.polys->nverts;
  params.polys = b.polys->polys;
  params.polyAreas = b.polys->areas;
  params.polyFlags = b.polys->flags;
  params.polyCount = b.polys->npolys;
  params.nvp = b.polys->nvp;
  // Detour takes the agent sizes in world units, unlike the cell counts in `cfg`. The vertices
  // stay in cell units, and bmin, cs and ch turn them into world positions.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, b.polys->bmin);
  rcVcopy(params.bmax, b.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "nav mesh: the baked mesh is too large for one tile";
    return false;
  }
  mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA makes the mesh free `data` together with its tile. If no mesh could be
  // allocated, nothing can take the buffer over and it is freed here.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    if (mesh_ == nullptr) dtFree(data);
    Clear();
    error = "nav mesh: Detour refused the baked mesh";
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxQueryNodes))) {
    // Clear drops the mesh as well, so IsBuilt is not true for a mesh that cannot be queried.
    Clear();
    error = "nav mesh: out of memory for path queries";
    return false;
  }
  stats_.triangles = triangleCount;
  stats_.polygons = b.polys->npolys;
  stats_.vertices = b.polys->nverts;
  stats_.buildMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return true;
}

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, Vector3& onMesh) const {
  if (!query_) return false;
  // The vertical reach is the larger of maxDistance and twice the agent height: 3.6 with the
  // default agent and a maxDistance of 2, but 10 with a maxDistance of 10.
  const float extents[3] = {maxDistance, std::max(maxDistance, settings_.agentHeight * 2.0f), maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding nothing is not an error for Detour; it succeeds with a reference of 0, so both are
  // checked.
  if (dtStatusFailed(query_->findNearestPoly(Ptr(position), extents, filter_.get(), &ref, nearest)) || ref == 0)
    return false;
  const Vector3 found{nearest[0], nearest[1], nearest[2]};
  const Vector3 d = found - position;
  // The search area is a box, and this cuts it down to a circle. With a maxDistance of 2, a point
  // 1.8 away on both x and z gives 6.48, above 4, and is refused.
  if (d.x * d.x + d.z * d.z > maxDistance * maxDistance) return false;
  onMesh = found;
  return true;
}

float NavMesh::PathLength(const Vector3& from, const Vector3& to) const {
  if (!query_) return -1.0f;
  const float extents[3] = {1.0f, settings_.agentHeight * 2.0f, 1.0f};
  dtPolyRef start = 0, end = 0;
  float a[3], z[3];
  // Both ends are moved onto the mesh first, and the length is measured between those points. A
  // reference still at 0 means that end has no polygon within reach.
  query_->findNearestPoly(Ptr(from), extents, filter_.get(), &start, a);
  query_->findNearestPoly(Ptr(to), extents, filter_.get(), &end, z);
  if (start == 0 || end == 0) return -1.0f;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(query_->findPath(start, end, a, z, filter_.get(), path, &count, kMaxPathPolys)) || count == 0)
    return -1.0f;
  // When the goal cannot be reached, findPath still succeeds with a route to the closest polygon
  // it found, so the last polygon has to be compared with the goal.
  if (path[count - 1] != end) return -1.0f;
  float corners[kMaxPathPolys * 3];
  int cornerCount = 0;
  // The polygon route is pulled tight into corner points, and the straight pieces between them,
  // height included, add up to the length.
  if (dtStatusFailed(query_->findStraightPath(a, z, path, count, corners, nullptr, nullptr, &cornerCount,
                                              kMaxPathPolys)))
    return -1.0f;
  float length = 0.0f;
  for (int i = 1; i < cornerCount; ++i) length += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
  return length;
}

void NavMesh::DebugLines(std::vector<NavDebugLine>& out) const {
  if (!mesh_) return;
  // The const reference selects Detour's public getTile; the non-const overload is private.
  const dtNavMesh& mesh = *mesh_;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // Unused tile slots have no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      for (int e = 0; e < poly.vertCount; ++e) {
        const float* a = &tile->verts[poly.verts[e] * 3];
        // The modulo closes the outline: with four corners the last edge runs from 3 to 0. An edge
        // shared by two polygons is added once for each.
        const float* z = &tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
        // Lifted a little so the outline shows above the ground it lies on.
        out.push_back({{a[0], a[1] + 0.05f, a[2]}, {z[0], z[1] + 0.05f, z[2]}});
      }
    }
  }
}

}  // namespace platform
