#pragma once
// The pose of a GameObject and its place in the hierarchy. Every GameObject has exactly one
// Transform (`gameObject->transform()`), which lives and dies with it.
//
// The local pose (position, rotation, scale relative to the parent) is stored; the world pose is
// derived from the parents on demand. Lossy scale ignores shear, as a non-uniformly scaled parent
// of a rotated child makes it inexact.
//
// poseVersion(): a number that changes whenever this transform's world pose may have changed
// (its own local pose, any ancestor's local pose, or its parent). Physics uses it to tell that an
// object was moved by code: after writing a body's pose back (with the ordinary setters), physics
// reads poseVersion() and keeps it; a different value at the next step means code moved the
// object. Write back every body of a step first and read the versions afterwards, so a child
// body is not mistaken as moved by its parent's write-back.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  GameObject* gameObject() const { return gameObject_; }

  // Local pose, relative to the parent (the world pose for a root).
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  Vector3 localEulerAngles() const;  ///< degrees, each in [0, 360)
  void SetLocalEulerAngles(const Vector3& degrees);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 eulerAngles() const;  ///< degrees, each in [0, 360)
  void SetEulerAngles(const Vector3& degrees);

  // Axes of the world rotation.
  Vector3 forward() const;  ///< +z
  Vector3 right() const;    ///< +x
  Vector3 up() const;       ///< +y

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  /// Local point to world (position, rotation and scale).
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  /// Local direction to world (rotation only; length kept).
  Vector3 TransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  /// Local vector to world (rotation and scale).
  Vector3 TransformVector(const Vector3& vector) const;
  Vector3 InverseTransformVector(const Vector3& vector) const;

  /// Turns so that forward points at `target` and up is as close to `worldUp` as possible.
  /// Does nothing when the target is at the current position.
  void LookAt(const Vector3& target, const Vector3& worldUp = kUp);
  void LookAt(const Transform& target, const Vector3& worldUp = kUp);
  /// Rotates by Euler angles in degrees (z, then x, then y) about local or world axes.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  /// Rotates about a world axis through a world point (moves and turns).
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  /// Makes this a child of `parent` (nullptr: a root), appended after the existing children.
  /// With worldPositionStays the world pose is kept and the local pose recomputed; otherwise the
  /// local pose is kept. A parent inside this transform's own subtree is refused with an error.
  /// The object joins the parent's residence (scene, persistent set or templates; a new root
  /// keeps the one it had) and its activity follows the new parent, with OnEnable/OnDisable.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  ///< nullptr when out of range
  const std::vector<Transform*>& children() const { return children_; }
  /// The direct child with this name, or a path of names separated by '/'; nullptr if none.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& ancestor) const;  ///< true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Unparents every child (keeping world poses).
  void DetachChildren();

  std::uint64_t poseVersion() const;
  /// The count of pose changes of all transforms together: while it stays the same, no
  /// transform's pose (nor any parent) has changed.
  static std::uint64_t poseChanges();

 private:
  friend class GameObject;
  friend struct EngineAccess;
  friend struct InstantiateAccess;
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  void Touch();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  std::uint64_t stamp_ = 0;  ///< global change counter value of the last local change
};

}  // namespace platform
