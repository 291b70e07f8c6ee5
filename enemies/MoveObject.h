#pragma once
// Slides its object back and forth along world x between two turning points, `leftLimit` and
// `rightLimit` from where it started, at `speed`, holding the start's y and z; only while
// `MovingPart` is set. A step that would pass a turning point stops on it and reverses.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace game {

class MoveObject : public platform::Behaviour {
 public:
  float leftLimit = -5.0f;   ///< offset of the left turning point from the start x
  float rightLimit = 5.0f;   ///< offset of the right turning point from the start x
  float speed = 2.0f;        ///< world units per second
  bool startMovingRight = true;
  platform::Vector3 targetPosition{0.0f};  ///< the world position applied each frame
  int direction = 1;                       ///< +1 or -1
  float initialXPosition = 0.0f;           ///< world x when it started
  bool MovingPart = false;                 ///< acts only when set

  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
