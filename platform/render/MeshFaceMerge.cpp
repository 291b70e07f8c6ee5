#include "platform/render/MeshFaceMerge.h"

#include <algorithm>
#include <cmath>
#include <utility>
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

/// `outline` with every other point of `points` that lies on one of its edges put in its place
/// along that edge, so that the edges still meet the neighbouring faces' vertices one to one.
std::vector<OutlinePoint> WithEdgePoints(const std::vector<OutlinePoint>& outline,
                                         const std::vector<OutlinePoint>& points, double reach) {
  std::vector<OutlinePoint> result;
  std::vector<std::pair<double, OutlinePoint>> along;
  for (size_t i = 0; i < outline.size(); ++i) {
    const OutlinePoint& a = outline[i];
    const OutlinePoint& b = outline[(i + 1) % outline.size()];
    const double du = b.u - a.u, dv = b.v - a.v, length = std::sqrt(du * du + dv * dv);
    along.clear();
    for (const OutlinePoint& p : points) {
      const double t = ((p.u - a.u) * du + (p.v - a.v) * dv) / (length * length);
      if (!(t > 1e-9 && t < 1.0 - 1e-9) || std::abs(Cross(a, b, p)) > reach * length) continue;
      along.emplace_back(t, p);
    }
    std::sort(along.begin(), along.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    result.push_back(a);
    for (const auto& [t, p] : along) result.push_back(p);
  }
  return result;
}

/// The fan that covers `face` if its triangles fill their convex outline exactly; empty if not.
std::vector<int> FanOf(const FlatFace& face, const std::vector<int>& triangles,
                       const std::vector<Vector3>& positions, float size) {
  const Vector3 n = face.normal;
  const Vector3 u = glm::normalize(std::abs(n.x) < 0.9f ? glm::cross(n, Vector3(1, 0, 0)) : glm::cross(n, Vector3(0, 1, 0)));
  const Vector3 v = glm::cross(n, u);  // (u, v, n) right-handed: counter-clockwise in (u, v) faces n
  std::vector<OutlinePoint> points;
  points.reserve(face.triangles.size() * 3);
  for (const int first : face.triangles)
    for (int corner = 0; corner < 3; ++corner) {
      const int vertex = triangles[static_cast<size_t>(first + corner)];
      const Vector3& p = positions[static_cast<size_t>(vertex)];
      // One point per position: a face's triangles may each have their own copy of a corner.
      const bool known = std::any_of(points.begin(), points.end(), [&](const OutlinePoint& q) {
        return positions[static_cast<size_t>(q.vertex)] == p;
      });
      if (!known) points.push_back({glm::dot(p, u), glm::dot(p, v), vertex});
    }
  const double tolerance = 1e-6 * static_cast<double>(size) * static_cast<double>(size);
  const std::vector<OutlinePoint> corners = ConvexOutline(points, tolerance);
  if (corners.size() < 3) return {};
  double area = 0.0;
  for (size_t i = 1; i + 1 < corners.size(); ++i) area += Cross(corners[0], corners[i], corners[i + 1]) * 0.5;
  // Equal areas: the triangles, which never overlap, leave no gap in the outline (no notch, no hole).
  if (std::abs(area - face.area) > 1e-4 * std::max(area, 1e-12) + tolerance) return {};
  // Points inside the face go; points along its edges stay, or the neighbours' vertices there
  // would meet the middle of an edge and the rasteriser could show a crack.
  const std::vector<OutlinePoint> outline = WithEdgePoints(corners, points, 1e-5 * static_cast<double>(size));
  if (outline.size() - 2 >= face.triangles.size()) return {};
  std::vector<int> fan;
  for (size_t i = 1; i + 1 < outline.size(); ++i)
    fan.insert(fan.end(), {outline[0].vertex, outline[i].vertex, outline[i + 1].vertex});
  return fan;
}

std::vector<FlatFace> FlatFacesOf(const std::vector<int>& triangles, const std::vector<Vector3>& positions,
                                  const std::vector<Vector3>& normals, float size) {
  std::vector<FlatFace> faces;
  const float planeTolerance = 1e-4f * size;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const Vector3 &pa = positions[static_cast<size_t>(a)], &pb = positions[static_cast<size_t>(b)],
                  &pc = positions[static_cast<size_t>(c)];
    const Vector3 cross = glm::cross(pb - pa, pc - pa);
    const float length = glm::length(cross);
    FlatFace* home = nullptr;
    if (length > 1e-12f * size * size) {
      const Vector3 normal = cross / length;
      const float offset = glm::dot(normal, pa);
      const Vector3 shading = normals.empty() ? normal : normals[static_cast<size_t>(a)];
      auto sameShading = [&](const FlatFace& face) {
        if (normals.empty()) return true;
        for (const int vertex : {a, b, c})
          if (glm::dot(normals[static_cast<size_t>(vertex)], face.vertexNormal) < 0.99999f) return false;
        return true;
      };
      for (FlatFace& face : faces)
        if (glm::dot(face.normal, normal) > 0.99999f && std::abs(face.offset - offset) < planeTolerance &&
            sameShading(face)) {
          home = &face;
          break;
        }
      if (home == nullptr) home = &faces.emplace_back(FlatFace{normal, offset, shading, {}, 0.0});
      home->area += 0.5 * static_cast<double>(length);
    } else {
      home = &faces.emplace_back(FlatFace{Vector3(0.0f), 0.0f, Vector3(0.0f), {}, 0.0});  // degenerate: kept alone
    }
    home->triangles.push_back(static_cast<int>(t));
  }
  return faces;
}

}  // namespace

int MergeFlatFaces(Mesh& mesh) {
  if (mesh.VertexCount() == 0) return 0;
  const std::vector<Vector3> positions = mesh.GetVertices();
  const std::vector<Vector3> normals = mesh.HasVertexAttribute(VertexAttribute::Normal) ? mesh.GetNormals()
                                                                                     : std::vector<Vector3>{};
  const Bounds bounds = mesh.GetBounds();
  const float size = std::max(glm::length(bounds.size()), 1e-3f);
  int removed = 0;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    if (mesh.GetSubMesh(s).topology != MeshTopology::Triangles) continue;
    const std::vector<int> triangles = mesh.GetTriangles(s);
    std::vector<int> merged;
    merged.reserve(triangles.size());
    for (const FlatFace& face : FlatFacesOf(triangles, positions, normals, size)) {
      std::vector<int> fan = face.triangles.size() > 1 ? FanOf(face, triangles, positions, size) : std::vector<int>{};
      if (fan.empty())
        for (const int first : face.triangles)
          merged.insert(merged.end(), triangles.begin() + first, triangles.begin() + first + 3);
      else
        merged.insert(merged.end(), fan.begin(), fan.end());
    }
    if (merged.size() == triangles.size()) continue;
    removed += static_cast<int>((triangles.size() - merged.size()) / 3);
    mesh.SetTriangles(merged, s);
  }
  mesh.SetBounds(bounds);
  return removed;
}

}  // namespace platform
