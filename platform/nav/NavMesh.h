#pragma once
// NavMesh: the walkable surface of a level, baked by Recast from triangles (normally the level's
// static colliders, see NavGeometry.h) into one Detour tile, with a query object for placing
// points on it and finding paths. The navigation service owns the scene's mesh; tests and tools
// may own one of their own.
//
// What counts as walkable: faces that point up within `maxSlope` degrees, with `agentHeight` of
// free space above them, shrunk by `agentRadius` from every wall and edge; steps up to
// `maxClimb` are crossed. Heights and distances are world units.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

struct NavMeshBuildSettings {
  float cellSize = 0.4f;     ///< horizontal voxel size; a soldier is about 0.8 wide
  float cellHeight = 0.2f;   ///< vertical voxel size
  float agentHeight = 1.8f;  ///< free space needed above a walkable face
  float agentRadius = 0.4f;  ///< kept away from walls and edges
  float maxClimb = 0.5f;     ///< highest step crossed
  float maxSlope = 45.0f;    ///< steepest walkable face, degrees
  float maxEdgeLength = 12.0f;
  float minRegionArea = 4.0f;  ///< islands smaller than this (square units) are dropped
  /// Bake only inside the box areaMin to areaMax (a level on a huge ground plane bakes its
  /// town, not the whole plane).
  bool limitArea = false;
  Vector3 areaMin{0.0f};
  Vector3 areaMax{0.0f};
};

struct NavMeshStats {
  int triangles = 0;  ///< input triangles
  int polygons = 0;   ///< walkable polygons baked
  int vertices = 0;
  double buildMilliseconds = 0.0;
};

/// One line of the debug view, world space.
struct NavDebugLine {
  Vector3 from{0.0f};
  Vector3 to{0.0f};
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Bakes the mesh from world-space triangles (`indices` holds three vertex indices per
  /// triangle; a triangle faces where cross(b - a, c - a) points). Replaces any earlier mesh.
  /// False with the reason in `error` when nothing walkable came out or Recast failed; the
  /// mesh is then empty.
  bool Build(std::span<const Vector3> vertices, std::span<const int> indices,
             const NavMeshBuildSettings& settings, std::string& error);
  /// The same with solid volumes (see NavGeometry.h) whose inner floors are not walkable.
  bool Build(std::span<const Vector3> vertices, std::span<const int> indices, std::span<const NavVolume> volumes,
             const NavMeshBuildSettings& settings, std::string& error);
  void Clear();
  bool IsBuilt() const { return mesh_ != nullptr; }
  const NavMeshStats& stats() const { return stats_; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  /// The nearest point on the mesh within `maxDistance` horizontally (and twice the agent
  /// height vertically) of `position`; false when there is none.
  bool SamplePosition(const Vector3& position, float maxDistance, Vector3& onMesh) const;
  /// Length of the shortest path along the mesh between two points, or a negative value when
  /// either point is off the mesh or no path joins them (a path that stops short counts as none).
  float PathLength(const Vector3& from, const Vector3& to) const;

  /// The polygon outlines of the mesh, for the debug view (appended to `out`).
  void DebugLines(std::vector<NavDebugLine>& out) const;

  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshBuildSettings settings_;
  NavMeshStats stats_;
};

}  // namespace platform
