#include "platform/physics/CoreDistance.h"

#include <initializer_list>

#include "platform/physics/TightHull.h"

namespace platform {

namespace {

constexpr int kMaxSteps = 64;
// The walk stops when a step would bring the distance closer by less than this share.
constexpr btScalar kRelativeAccuracy = btScalar(1e-4);
// Cores closer than this are touching: their penetration is measured instead.
constexpr btScalar kTouching = btScalar(1e-6);

// The extreme point of a core along a direction in its own space, and its number.
class CoreSupport {
 public:
  explicit CoreSupport(const btConvexShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      half_ = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
      return;
    }
    hull_ = static_cast<const btConvexHullShape*>(&shape);
    tight_ = TightHull::Of(shape);
  }

  int Farthest(const btVector3& direction) const {
    if (!hull_) return (direction.x() >= 0 ? 1 : 0) | (direction.y() >= 0 ? 2 : 0) | (direction.z() >= 0 ? 4 : 0);
    if (tight_) return tight_->FarthestIndex(direction);
    const btVector3 scaled = direction * hull_->getLocalScaling();
    int best = 0;
    for (int i = 1; i < hull_->getNumPoints(); ++i) {
      if (hull_->getUnscaledPoints()[i].dot(scaled) > hull_->getUnscaledPoints()[best].dot(scaled)) best = i;
    }
    return best;
  }

  btVector3 Point(int number) const {
    if (hull_) return hull_->getScaledPoint(number);
    return btVector3(number & 1 ? half_.x() : -half_.x(), number & 2 ? half_.y() : -half_.y(),
                     number & 4 ? half_.z() : -half_.z());
  }

  int Count() const { return hull_ ? hull_->getNumPoints() : 8; }

 private:
  const btConvexHullShape* hull_ = nullptr;
  const TightHull* tight_ = nullptr;
  btVector3 half_{0, 0, 0};
};

// One corner of the simplex: a point of the difference A - B and the two points it came from,
// all in A's space.
struct Vertex {
  btVector3 w, a, b;
  int ia = 0, ib = 0;  // the points' numbers in their shapes
};

// The simplex of up to four corners, reduced after each step to the smallest face that holds
// the point closest to the origin; `weights` gives that point from the corners.
struct Simplex {
  Vertex v[4];
  btScalar weights[4] = {1, 0, 0, 0};
  int size = 0;

  btVector3 Closest() const {
    btVector3 p(0, 0, 0);
    for (int i = 0; i < size; ++i) p += v[i].w * weights[i];
    return p;
  }

  void Keep(std::initializer_list<int> corners, std::initializer_list<btScalar> weightsOfCorners) {
    Vertex kept[4];
    int n = 0;
    for (const int c : corners) kept[n++] = v[c];
    n = 0;
    for (const btScalar w : weightsOfCorners) weights[n++] = w;
    size = n;
    for (int i = 0; i < n; ++i) v[i] = kept[i];
  }

  void ReduceSegment() {
    const btVector3& a = v[0].w;
    const btVector3 ab = v[1].w - a;
    const btScalar t = -a.dot(ab);
    const btScalar length2 = ab.length2();
    if (t <= 0 || length2 <= 0) return Keep({0}, {1});
    if (t >= length2) return Keep({1}, {1});
    Keep({0, 1}, {1 - t / length2, t / length2});
  }

  // The closest point of triangle (i, j, k) to the origin, by its Voronoi regions.
  void ReduceTriangle(int i, int j, int k) {
    const btVector3 a = v[i].w, b = v[j].w, c = v[k].w;
    const btVector3 ab = b - a, ac = c - a, ap = -a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return Keep({i}, {1});
    const btVector3 bp = -b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return Keep({j}, {1});
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      const btScalar t = d1 / (d1 - d3);
      return Keep({i, j}, {1 - t, t});
    }
    const btVector3 cp = -c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return Keep({k}, {1});
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      const btScalar t = d2 / (d2 - d6);
      return Keep({i, k}, {1 - t, t});
    }
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
      const btScalar t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
      return Keep({j, k}, {1 - t, t});
    }
    const btScalar sum = va + vb + vc;
    if (!(sum > 0)) return ReduceFlatTriangle(i, j, k);
    Keep({i, j, k}, {va / sum, vb / sum, vc / sum});
  }

  // A triangle without area: the best of its edges.
  void ReduceFlatTriangle(int i, int j, int k) {
    Simplex best;
    btScalar nearest = BT_LARGE_FLOAT;
    const int edges[3][2] = {{i, j}, {j, k}, {i, k}};
    for (const auto& edge : edges) {
      Simplex s;
      s.v[0] = v[edge[0]], s.v[1] = v[edge[1]], s.size = 2;
      s.ReduceSegment();
      const btScalar d = s.Closest().length2();
      if (d < nearest) nearest = d, best = s;
    }
    *this = best;
  }

  // True when the origin lies inside the tetrahedron; else reduces it to its nearest face. All
  // four faces are measured: when the new corner lies almost in the plane of the old face, the
  // side tests cannot be trusted to say which faces the origin sees.
  bool ReduceTetrahedron() {
    const int faces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    Simplex best;
    btScalar nearest = BT_LARGE_FLOAT;
    bool inside = true;
    for (const auto& f : faces) {
      // The origin is within the face's side when it lies on the same side as the fourth corner.
      const btVector3 normal = (v[f[1]].w - v[f[0]].w).cross(v[f[2]].w - v[f[0]].w);
      const btScalar origin = -v[f[0]].w.dot(normal);
      const btScalar corner = (v[f[3]].w - v[f[0]].w).dot(normal);
      inside = inside && origin * corner > 0;
      Simplex s = *this;
      s.ReduceTriangle(f[0], f[1], f[2]);
      const btScalar d = s.Closest().length2();
      if (d < nearest) nearest = d, best = s;
    }
    if (inside) return true;
    *this = best;
    return false;
  }
};

// Rebuilds the last walk's simplex at the new poses and reduces it to its nearest face. False
// when there is nothing to resume from: no corners, numbers out of range, or a simplex that now
// holds the origin or lies on it.
template <typename VertexOf>
bool Resume(Simplex& simplex, const CoreCorners& warm, int countA, int countB, const VertexOf& vertexOf) {
  if (warm.count < 1 || warm.count > 4) return false;
  for (int i = 0; i < warm.count; ++i) {
    if (warm.a[i] < 0 || warm.a[i] >= countA || warm.b[i] < 0 || warm.b[i] >= countB) return false;
    simplex.v[i] = vertexOf(warm.a[i], warm.b[i]);
  }
  simplex.size = warm.count;
  simplex.weights[0] = 1;
  switch (simplex.size) {
    case 1: break;
    case 2: simplex.ReduceSegment(); break;
    case 3: simplex.ReduceTriangle(0, 1, 2); break;
    default:
      if (simplex.ReduceTetrahedron()) return false;
  }
  return simplex.Closest().length2() > kTouching * kTouching;
}

}  // namespace

CoreDistance FindCoreDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                              const btTransform& poseB, const btVector3& start, btScalar farEnough,
                              const CoreCorners& warm) {
  CoreDistance result;
  const CoreSupport supportA(a), supportB(b);
  if (supportA.Count() == 0 || supportB.Count() == 0) return result;
  const btTransform bInA = poseA.inverseTimes(poseB);
  const btMatrix3x3& turnB = bInA.getBasis();
  const auto vertexOf = [&](int ia, int ib) {
    Vertex vertex;
    vertex.ia = ia, vertex.ib = ib;
    vertex.a = supportA.Point(ia);
    vertex.b = bInA * supportB.Point(ib);
    vertex.w = vertex.a - vertex.b;
    return vertex;
  };
  const auto corner = [&](const btVector3& direction) {
    return vertexOf(supportA.Farthest(direction), supportB.Farthest(-direction * turnB));
  };

  Simplex simplex;
  btVector3 closest(0, 0, 0);
  if (Resume(simplex, warm, supportA.Count(), supportB.Count(), vertexOf)) {
    closest = simplex.Closest();
  } else {
    const btVector3 direction = start.length2() > 0 ? start : btVector3(1, 0, 0);
    simplex.v[0] = corner(-direction);
    simplex.size = 1;
    simplex.weights[0] = 1;
    closest = simplex.v[0].w;
  }
  for (int step = 0; step < kMaxSteps; ++step) {
    const btScalar distance2 = closest.length2();
    if (distance2 <= kTouching * kTouching) return result;
    const Vertex next = corner(-closest);
    // The difference lies wholly beyond the plane through `next` across `closest`.
    const btScalar along = closest.dot(next.w);
    if (along > 0 && along * along > farEnough * farEnough * distance2) break;
    // No corner further along: `closest` is as near as the difference comes.
    if (distance2 - along <= kRelativeAccuracy * distance2) break;
    bool known = false;
    for (int i = 0; i < simplex.size; ++i) known = known || (simplex.v[i].w - next.w).length2() <= kTouching * kTouching;
    if (known) break;
    simplex.v[simplex.size++] = next;
    switch (simplex.size) {
      case 2: simplex.ReduceSegment(); break;
      case 3: simplex.ReduceTriangle(0, 1, 2); break;
      default:
        if (simplex.ReduceTetrahedron()) return result;  // the origin is inside: the cores overlap
    }
    const btVector3 nearer = simplex.Closest();
    const bool progress = nearer.length2() < distance2;
    closest = nearer;
    if (!progress) break;  // rounding has the last word
  }
  if (closest.length2() <= kTouching * kTouching) return result;

  btVector3 onA(0, 0, 0), onB(0, 0, 0);
  for (int i = 0; i < simplex.size; ++i) {
    onA += simplex.v[i].a * simplex.weights[i];
    onB += simplex.v[i].b * simplex.weights[i];
  }
  result.separated = true;
  result.onA = poseA * onA;
  result.onB = poseA * onB;
  result.direction = closest;
  result.corners.count = simplex.size;
  for (int i = 0; i < simplex.size; ++i) result.corners.a[i] = simplex.v[i].ia, result.corners.b[i] = simplex.v[i].ib;
  return result;
}

}  // namespace platform
