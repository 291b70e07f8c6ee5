#pragma once
// Conversions between the engine's math types and Bullet's. Bullet is built in single precision
// here, so every conversion is a plain copy.

#include <btBulletDynamicsCommon.h>

#include "platform/math/Math.h"

namespace platform {

/// A rigid placement: where an object's origin is and how it is turned, in world space.
struct Pose {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& pose) { return btTransform(ToBt(pose.rotation), ToBt(pose.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace platform
