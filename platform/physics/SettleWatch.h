#pragma once
// The debris rule of sleep: a body that has stayed within a small distance of where it was for a
// while is ready to sleep, however much it trembles on the way.
//
// Bullet puts a group of touching bodies to sleep once every one of them has moved slower than
// the sleep speed for a while. In a heap of rubble a few pieces always tremble a little faster
// on their neighbours, and the whole heap, one group, never sleeps. What a player sees is where a
// piece is, not how fast it trembles or rocks: a piece that no point of has left a 5 cm ball for
// 1.5 s is at rest (slower, on average, than the 0.1 m/s under which a body may sleep anyway).
// It is still woken by any contact or force, as every sleeping body is.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

class SettleWatch {
 public:
  static constexpr btScalar kDistance = btScalar(0.05);  ///< m, for the farthest point of the body
  static constexpr float kTime = 1.5f;                   ///< s

  /// Starts over from wherever the body is at the next look.
  void Reset() { watching_ = false; }

  /// Takes the body's pose after a step of `dt` seconds (`reach`: the distance of its farthest
  /// point from `pose`'s origin); true once it has stayed close to one place for kTime.
  bool StillAfter(const btTransform& pose, btScalar reach, float dt) {
    if (!watching_ || Moved(pose, reach) > kDistance) {
      origin_ = pose.getOrigin();
      turn_ = pose.getRotation();
      still_ = 0.0f;
      watching_ = true;
      return false;
    }
    still_ += dt;
    return still_ >= kTime;
  }

 private:
  // The shift of the origin plus the chord the farthest point swept turning.
  btScalar Moved(const btTransform& pose, btScalar reach) const {
    const btScalar cosHalf = std::min(std::abs(turn_.dot(pose.getRotation())), btScalar(1));
    const btScalar chord = btScalar(2) * std::sqrt(btScalar(1) - cosHalf * cosHalf);  // 2 sin(angle / 2)
    return (pose.getOrigin() - origin_).length() + chord * reach;
  }

  btVector3 origin_{0, 0, 0};
  btQuaternion turn_ = btQuaternion::getIdentity();
  float still_ = 0.0f;
  bool watching_ = false;
};

}  // namespace platform
