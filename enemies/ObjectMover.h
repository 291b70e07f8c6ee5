#pragma once
// Shuttles its object between two points at `speed`. When it starts the two points are detached
// from their parents (keeping their world poses, so they stay put while the object moves) and
// the first target is picked by a coin toss; each frame the object moves toward the target by
// speed x frame time (game time), landing on it when that close, and on reaching it (closer than
// 0.01) the target switches. Missing points end the callback.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class ObjectMover : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> startPoint;
  platform::Ref<platform::GameObject> endPoint;
  float speed = 2.0f;                          ///< world units per second
  platform::Ref<platform::GameObject> target;  ///< the point currently moved to

  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
