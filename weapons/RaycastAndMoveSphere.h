#pragma once
// The aim marker: each frame a ray from the main camera (the active object tagged "MainCamera")
// along its view, tilted by `verticalRotation` about the world X axis, is cast against
// `raycastLayers`; the marker moves to the hit point. Then the colliders within `radius` of that
// point (the world origin when the ray hit nothing) are counted for the tag "Enemy", and when
// they are as many as the living enemies, `LastMen` of the game manager goes true: the next
// rocket follows the last men with its own camera. `LastMen` is never cleared here.
//
// Every collider counts, so an enemy with two "Enemy" colliders counts twice. No main camera ends
// the frame's pass; an empty marker ends it when the ray hits.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class RaycastAndMoveSphere : public platform::Behaviour {
 public:
  int raycastLayers = 1;                          ///< layer mask of the aim ray (bit n = layer n)
  platform::Ref<platform::GameObject> sphereToMove;  ///< the aim marker
  float verticalRotation = 0.0f;                  ///< degrees about the world X axis
  float radius = 6.0f;                            ///< world units around the hit point
  int count = 0;                                  ///< "Enemy" colliders around the marker this frame

  void Update() override;
  void Visit(platform::Visitor& v) override;

 private:
  std::vector<platform::Collider*> found_;  ///< overlap results, reused every frame
};

}  // namespace game
