/*
 * Stores each object's pose relative to its parent and works out world values on demand by walking
 * up the parent chain. World setters convert their input into the parent's space and end in the
 * local setters, which stamp the change. The stamps let a caller notice that a pose may have moved
 * without comparing matrices. Parent and child links are kept in step by SetParent, which the tree
 * walks and sibling functions rely on.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// One counter for every transform: a local change takes the next value, so the largest stamp
// along a parent chain grows whenever any pose in that chain changes (reparenting included).
std::uint64_t gPoseCounter = 0;

// A factor too close to zero inverts to 0 instead of a huge number: (6, 5, 8) divided by (2, 0, 4)
// gives (3, 0, 2).
float SafeInverse(float v) { return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f; }
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
  return {a.x * SafeInverse(b.x), a.y * SafeInverse(b.y), a.z * SafeInverse(b.z)};
}
}  // namespace

void Transform::Touch() { stamp_ = ++gPoseCounter; }

std::uint64_t Transform::poseChanges() { return gPoseCounter; }

std::uint64_t Transform::poseVersion() const {
  // With a stamp of 5 here and 9 on the parent the version is 9. Moving this object next gives it
  // a stamp above 9, as the counter is shared, so no change is hidden by a newer ancestor.
  std::uint64_t version = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) version = std::max(version, t->stamp_);
  return version;
}

void Transform::SetLocalPosition(const Vector3& position) {
  localPosition_ = position;
  Touch();
}
void Transform::SetLocalRotation(const Quaternion& rotation) {
  // Normalizing on every store stops rounding errors from building up when Rotate multiplies onto
  // the stored value again and again.
  localRotation_ = glm::normalize(rotation);
  Touch();
}
void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  Touch();
}
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = glm::normalize(rotation);
  Touch();
}
Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
Vector3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotations in between, so it is exact only when the axes
  // line up. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z still reports 2
  // for x, though its x axis lies along the parent's unscaled y.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}
void Transform::SetRotation(const Quaternion& rotation) {
  // The parent's inverse goes on the left, so that it cancels when rotation() multiplies the
  // parent's rotation back in.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  if (!parent_) {
    SetLocalPositionAndRotation(position, rotation);
    return;
  }
  SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                              glm::inverse(parent_->rotation()) * rotation);
}
Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

Vector3 Transform::forward() const { return rotation() * kForward; }
Vector3 Transform::right() const { return rotation() * kRight; }
Vector3 Transform::up() const { return rotation() * kUp; }

// Both matrices are affine (last row 0 0 0 1), so only their top three rows are worked out: the
// renderer asks for every drawn object's matrix each frame, up its whole parent chain.
Matrix4x4 Transform::localToWorldMatrix() const {
  const glm::mat3 turn = glm::mat3_cast(localRotation_);
  // glm matrices are filled column by column: each of the first three rows of arguments is one
  // rotated axis times its scale, and the last is the position.
  Matrix4x4 local(turn[0][0] * localScale_.x, turn[0][1] * localScale_.x, turn[0][2] * localScale_.x, 0.0f,
                  turn[1][0] * localScale_.y, turn[1][1] * localScale_.y, turn[1][2] * localScale_.y, 0.0f,
                  turn[2][0] * localScale_.z, turn[2][1] * localScale_.z, turn[2][2] * localScale_.z, 0.0f,
                  localPosition_.x, localPosition_.y, localPosition_.z, 1.0f);
  if (parent_ == nullptr) return local;
  const Matrix4x4 above = parent_->localToWorldMatrix();
  const Vector3 a0(above[0]), a1(above[1]), a2(above[2]), a3(above[3]);
  Matrix4x4 world;
  for (int column = 0; column < 4; ++column) {
    const Vector4& c = local[column];
    // The parent's translation a3 is added only for the position column; the other three are
    // directions, with a w of 0.
    world[column] = Vector4(a0 * c.x + a1 * c.y + a2 * c.z + (column == 3 ? a3 : Vector3(0.0f)), c.w);
  }
  return world;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
  // The order is scale, rotate, move. With scale 2, no rotation and position (1, 0, 0), the point
  // (3, 0, 0) becomes (7, 0, 0).
  const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * point);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  // Undoes the steps of TransformPoint in reverse, outermost ancestor first: (7, 0, 0) in that
  // example returns to (3, 0, 0).
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
  // A zero scale axis maps to 0 rather than to infinity.
  return SafeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}
Vector3 Transform::TransformDirection(const Vector3& direction) const {
  return rotation() * direction;
}
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return glm::inverse(rotation()) * direction;
}
Vector3 Transform::TransformVector(const Vector3& vector) const {
  // Leaves out the position, so the result is an offset rather than a place; unlike
  // TransformDirection it does apply scale.
  const Vector3 inParent = localRotation_ * (localScale_ * vector);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}
Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformVector(vector) : vector;
  return SafeDivide(glm::inverse(localRotation_) * inParent, localScale_);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 direction = target - position();
  // A target at the object's own position gives no direction to face, so the rotation stays as it
  // is.
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion delta = Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}
void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const Quaternion delta = glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const Quaternion delta = glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
  // Turns the offset from the pivot as well as the object itself. Half a turn about y around (1,
  // 0, 0) takes (2, 0, 0) to the origin.
  SetPositionAndRotation(point + delta * (position() - point), delta * rotation());
}
void Transform::Translate(const Vector3& translation, Space relativeTo) {
  // Self uses rotation only, so the object's scale does not change the distance moved.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at the object itself, so a transform counts as its own child; SetParent needs
  // this to refuse self-parenting.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A loop in the hierarchy would keep every walk up the parent chain from ending.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("SetParent refused: the new parent is inside the object's own hierarchy",
               gameObject_->name());
    return;
  }
  // The world pose has to be read before parent_ changes, since it is derived through the old
  // parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPosition);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRotation);
      // A world scale of 2 under a parent scale of 4 is stored as 0.5; an axis where the parent's
      // scale is zero is stored as 0.
      localScale_ = SafeDivide(worldScale, parent_->lossyScale());
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  // Needed even when the local values are kept, because the same local pose means another world
  // pose under the new parent.
  Touch();
  // A child takes over its new parent's residence. Detaching leaves the residence as it was, so a
  // persistent object stays persistent as a root.
  if (parent_) EngineAccess::SetResidence(*gameObject_, parent_->gameObject_->residence());
  EngineAccess::RefreshSubtree(*gameObject_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view nameOrPath) const {
  const std::size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject_->name() != first) continue;
    if (slash == std::string_view::npos) return child;
    // If the rest of the path is not under this child, the search goes on, as a later sibling may
    // have the same name.
    if (Transform* found = child->Find(nameOrPath.substr(slash + 1))) return found;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // The index counts positions after removal: moving A to 1 in A, B, C leaves B, C and then gives
  // B, A, C. Negative values go to the front and too large ones to the end.
  siblings.erase(siblings.begin() + GetSiblingIndex());
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// SetParent removes the child from this list, which is what ends the loop; taking the last one
// avoids shifting the others. Each child keeps its world position.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace platform
