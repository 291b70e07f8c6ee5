#pragma once
// What a collision enter callback is told. Valid only during the callback: the service reuses
// it for the next one.

#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};     ///< pointing from the other collider toward this one
  float separation = 0.0f;  ///< negative while the surfaces overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  /// The other side of the contact.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the other side's body; nullptr for a static collider
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// The impulse the solver applied to this side to resolve the contact in this step, N·s;
  /// divided by the step length it is the contact force.
  Vector3 impulse{0.0f};
  /// This side's velocity minus the other side's, m/s.
  Vector3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace platform
