#include "platform/render/MeshFaceMerge.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <initializer_list>
#include <vector>

namespace platform {

namespace {

/// Triangles of one submesh in one plane.
struct FlatFace {
  Vector3 normal;       ///< unit, the triangles' facing
  float offset;         ///< dot(normal, point) of the plane
  Vector3 vertexNormal; ///< the normal its vertices carry (what the shading sees)
  std::vector<int> triangles;  ///< first index of each, into the submesh's list
  double area = 0.0;
};

struct OutlinePoint {
  double u, v;
  int vertex;
};

double Cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
  return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

/// The convex outline of `points`, counter-clockwise, without points on its edges (`tolerance`
/// as twice the triangle area that counts as a straight corner).
std::vector<OutlinePoint> ConvexOutline(std::vector<OutlinePoint> points, double tolerance) {
  std::sort(points.begin(), points.end(), [](const OutlinePoint& a, const OutlinePoint& b) {
    return a.u != b.u ? a.u < b.u : a.v < b.v;
  });
  if (points.size() < 3) return points;
  std::vector<OutlinePoint> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= tolerance) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= tolerance) --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}

/// `corners` with every point of `points` that lies on one of its edges and is `kept` put in its
/// place along that edge.
template <typename Kept>
std::vector<OutlinePoint> WithEdgePoints(const std::vector<OutlinePoint>& corners,
                                         const std::vector<OutlinePoint>& points, double reach, Kept kept) {
  std::vector<OutlinePoint> result;
  std::vector<std::pair<double, OutlinePoint>> along;
  for (size_t i = 0; i < corners.size(); ++i) {
    const OutlinePoint& a = corners[i];
    const OutlinePoint& b = corners[(i + 1) % corners.size()];
    const double du = b.u - a.u, dv = b.v - a.v, length = std::sqrt(du * du + dv * dv);
    along.clear();
    for (const OutlinePoint& p : points) {
      const double t = ((p.u - a.u) * du + (p.v - a.v) * dv) / (length * length);
      if (!(t > 1e-9 && t < 1.0 - 1e-9) || std::abs(Cross(a, b, p)) > reach * length || !kept(p.vertex)) continue;
      along.emplace_back(t, p);
    }
    std::sort(along.begin(), along.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    result.push_back(a);
    for (const auto& entry : along) result.push_back(entry.second);
  }
  return result;
}

/// A face's distinct points in its plane's coordinates ((u, v, normal) right-handed, so counter-
/// clockwise in (u, v) faces the normal) and, when its triangles fill their convex outline
/// exactly, that outline's corners.
struct FaceOutline {
  std::vector<OutlinePoint> points;
  std::vector<OutlinePoint> corners;  ///< empty: the face cannot be drawn as a fan
};

FaceOutline OutlineOf(const FlatFace& face, const std::vector<int>& triangles,
                      const std::vector<Vector3>& positions, double tolerance) {
  const Vector3 n = face.normal;
  const Vector3 u = glm::normalize(std::abs(n.x) < 0.9f ? glm::cross(n, Vector3(1, 0, 0)) : glm::cross(n, Vector3(0, 1, 0)));
  const Vector3 v = glm::cross(n, u);
  FaceOutline outline;
  for (const int first : face.triangles)
    for (int corner = 0; corner < 3; ++corner) {
      const int vertex = triangles[static_cast<size_t>(first + corner)];
      const Vector3& p = positions[static_cast<size_t>(vertex)];
      // One point per position: a face's triangles may each have their own copy of a corner.
      const bool known = std::any_of(outline.points.begin(), outline.points.end(), [&](const OutlinePoint& q) {
        return positions[static_cast<size_t>(q.vertex)] == p;
      });
      if (!known) outline.points.push_back({glm::dot(p, u), glm::dot(p, v), vertex});
    }
  if (face.triangles.size() < 2 || glm::length(n) < 0.5f) return outline;
  std::vector<OutlinePoint> corners = ConvexOutline(outline.points, tolerance);
  if (corners.size() < 3) return outline;
  double area = 0.0;
  for (size_t i = 1; i + 1 < corners.size(); ++i) area += Cross(corners[0], corners[i], corners[i + 1]) * 0.5;
  // Equal areas: the triangles, which never overlap, leave no gap in the outline (no notch, no hole).
  if (std::abs(area - face.area) <= 1e-4 * std::max(area, 1e-12) + tolerance) outline.corners = std::move(corners);
  return outline;
}

bool SameShading(const std::vector<Vector3>& normals, std::initializer_list<int> vertices, const FlatFace& face) {
  if (normals.empty()) return true;
  for (const int vertex : vertices)
    if (glm::dot(normals[static_cast<size_t>(vertex)], face.vertexNormal) < 0.99999f) return false;
  return true;
}

// Well-shaped triangles found the planes; slivers, whose own normals are too rough to compare,
// then join the plane that holds all three of their corners.
std::vector<FlatFace> FlatFacesOf(const std::vector<int>& triangles, const std::vector<Vector3>& positions,
                                  const std::vector<Vector3>& normals, float size) {
  std::vector<FlatFace> faces;
  const float planeTolerance = 1e-5f * size;
  std::vector<size_t> slivers;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const Vector3 &pa = positions[static_cast<size_t>(a)], &pb = positions[static_cast<size_t>(b)],
                  &pc = positions[static_cast<size_t>(c)];
    const Vector3 cross = glm::cross(pb - pa, pc - pa);
    const float longest = std::max({glm::length(pb - pa), glm::length(pc - pb), glm::length(pa - pc)});
    const float length = glm::length(cross);
    if (!(length > 1e-2f * longest * longest)) {
      slivers.push_back(t);
      continue;
    }
    const Vector3 normal = cross / length;
    const float offset = glm::dot(normal, pa);
    FlatFace* home = nullptr;
    for (FlatFace& face : faces)
      if (glm::dot(face.normal, normal) > 0.99999f && std::abs(face.offset - offset) < planeTolerance &&
          SameShading(normals, {a, b, c}, face)) {
        home = &face;
        break;
      }
    if (home == nullptr)
      home = &faces.emplace_back(FlatFace{normal, offset, normals.empty() ? normal : normals[static_cast<size_t>(a)], {}, 0.0});
    home->area += 0.5 * static_cast<double>(length);
    home->triangles.push_back(static_cast<int>(t));
  }
  for (const size_t t : slivers) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const Vector3 &pa = positions[static_cast<size_t>(a)], &pb = positions[static_cast<size_t>(b)],
                  &pc = positions[static_cast<size_t>(c)];
    const Vector3 cross = glm::cross(pb - pa, pc - pa);
    FlatFace* home = nullptr;
    for (FlatFace& face : faces) {
      const bool inPlane = std::abs(glm::dot(face.normal, pa) - face.offset) < planeTolerance &&
                           std::abs(glm::dot(face.normal, pb) - face.offset) < planeTolerance &&
                           std::abs(glm::dot(face.normal, pc) - face.offset) < planeTolerance;
      if (inPlane && glm::dot(cross, face.normal) >= 0.0f && SameShading(normals, {a, b, c}, face)) {
        home = &face;
        break;
      }
    }
    if (home == nullptr) home = &faces.emplace_back(FlatFace{Vector3(0.0f), 0.0f, Vector3(0.0f), {}, 0.0});  // kept alone
    home->area += 0.5 * static_cast<double>(glm::length(cross));
    home->triangles.push_back(static_cast<int>(t));
  }
  return faces;
}

struct SubmeshFaces {
  std::vector<int> triangles;
  std::vector<FlatFace> faces;
  std::vector<FaceOutline> outlines;
};

bool PositionLess(const Vector3& a, const Vector3& b) {
  return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
}

/// Every edge, by its ends' positions, is met once the other way by another triangle.
bool IsClosed(const std::vector<Vector3>& positions, const Mesh& mesh) {
  std::vector<std::pair<Vector3, Vector3>> edges;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    if (mesh.GetSubMesh(s).topology != MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
      for (size_t k = 0; k < 3; ++k)
        edges.emplace_back(positions[static_cast<size_t>(triangles[t + k])],
                           positions[static_cast<size_t>(triangles[t + (k + 1) % 3])]);
  }
  auto less = [](const std::pair<Vector3, Vector3>& a, const std::pair<Vector3, Vector3>& b) {
    return PositionLess(a.first, b.first) || (a.first == b.first && PositionLess(a.second, b.second));
  };
  std::vector<std::pair<Vector3, Vector3>> sorted = edges;
  std::sort(sorted.begin(), sorted.end(), less);
  for (const auto& edge : edges) {
    const std::pair<Vector3, Vector3> back{edge.second, edge.first};
    const auto range = std::equal_range(sorted.begin(), sorted.end(), back, less);
    const auto same = std::equal_range(sorted.begin(), sorted.end(), edge, less);
    if (range.second - range.first != same.second - same.first) return false;
  }
  return true;
}

}  // namespace

// A point along a merged face's edge may go only where nothing else keeps it: if a face that stays
// as it was, or a corner of another merged face, has a vertex there, the edge keeps the point too,
// so that every edge meets its neighbours' vertices one to one and the rasteriser shows no crack.
int MergeFlatFaces(Mesh& mesh) {
  if (mesh.VertexCount() == 0) return 0;
  const std::vector<Vector3> positions = mesh.GetVertices();
  const std::vector<Vector3> normals = mesh.HasVertexAttribute(VertexAttribute::Normal) ? mesh.GetNormals()
                                                                                     : std::vector<Vector3>{};
  const Bounds bounds = mesh.GetBounds();
  const float size = std::max(glm::length(bounds.size()), 1e-3f);
  const bool closed = IsClosed(positions, mesh);
  const Mesh original = mesh;
  const double tolerance = 1e-6 * static_cast<double>(size) * static_cast<double>(size);
  std::vector<SubmeshFaces> submeshes(static_cast<size_t>(mesh.SubMeshCount()));
  std::vector<Vector3> kept;  // positions every edge through them must keep
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    if (mesh.GetSubMesh(s).topology != MeshTopology::Triangles) continue;
    SubmeshFaces& sub = submeshes[static_cast<size_t>(s)];
    sub.triangles = mesh.GetTriangles(s);
    sub.faces = FlatFacesOf(sub.triangles, positions, normals, size);
    for (const FlatFace& face : sub.faces) {
      sub.outlines.push_back(OutlineOf(face, sub.triangles, positions, tolerance));
      const FaceOutline& outline = sub.outlines.back();
      for (const OutlinePoint& point : outline.corners.empty() ? outline.points : outline.corners)
        kept.push_back(positions[static_cast<size_t>(point.vertex)]);
    }
  }
  std::sort(kept.begin(), kept.end(), PositionLess);
  auto isKept = [&](int vertex) {
    return std::binary_search(kept.begin(), kept.end(), positions[static_cast<size_t>(vertex)], PositionLess);
  };
  int removed = 0;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    SubmeshFaces& sub = submeshes[static_cast<size_t>(s)];
    if (sub.faces.empty()) continue;
    std::vector<int> merged;
    merged.reserve(sub.triangles.size());
    for (size_t f = 0; f < sub.faces.size(); ++f) {
      const FaceOutline& outline = sub.outlines[f];
      if (outline.corners.empty()) {
        for (const int first : sub.faces[f].triangles)
          merged.insert(merged.end(), sub.triangles.begin() + first, sub.triangles.begin() + first + 3);
        continue;
      }
      const std::vector<OutlinePoint> ring =
          WithEdgePoints(outline.corners, outline.points, 1e-5 * static_cast<double>(size), isKept);
      for (size_t i = 1; i + 1 < ring.size(); ++i)
        merged.insert(merged.end(), {ring[0].vertex, ring[i].vertex, ring[i + 1].vertex});
    }
    if (merged.size() >= sub.triangles.size()) continue;
    removed += static_cast<int>((sub.triangles.size() - merged.size()) / 3);
    mesh.SetTriangles(merged, s);
  }
  // A closed mesh stays closed, or it is left as it was.
  if (removed > 0 && closed && !IsClosed(positions, mesh)) {
    mesh = original;
    return 0;
  }
  mesh.SetBounds(bounds);
  return removed;
}

}  // namespace platform
