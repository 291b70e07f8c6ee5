#pragma once
// A player rocket, or a rocket launched by a split: it turns toward `LookAtPoint` and flies
// straight at it at the bought speed, and explodes on the first collider with a reacting tag
// (see ReactingTags.h) that enters its trigger volume.
//
// At start, once: the speed is read from the persisted "Speed"; a player rocket with the split
// booster on and a charge left spends the charge and launches two split rockets toward "PointR"
// and "PointL"; a player rocket on the last shot (`LastMen`) opens its follow camera.
// Each frame: turn, move (placed exactly on the target when the step reaches it), then the
// cluster drop at height 140 or below (once per rocket, one charge), then the arrival fuse.
// On impact: a player rocket in normal mode ends the shot (fire state of ShootController); the
// impact effect picked by the equipped skin is detached, levelled and activated, which sets off
// its explosion; the rocket is destroyed with its remaining children.
//
// Arrival fuse: a rocket that has sat on its target point for kArrivedFuseSeconds of game time
// without a reacting contact explodes there, as on a contact, so a target point off every
// reacting surface cannot leave the shot running for ever.
//
// An empty reference (or "PointR"/"PointL" not found) ends the callback that needs it; in a split,
// the copies made before the failure remain.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace platform {
class Collider;
}

namespace game {

class RocketToDestination : public platform::Behaviour {
 public:
  static constexpr float kDefaultSpeed = 80.0f;
  static constexpr float kClusterHeight = 140.0f;
  static constexpr float kArrivedFuseSeconds = 0.2f;
  static constexpr int kEffectCount = 4;

  platform::Vector3 LookAtPoint{0.0f};  ///< target point, world space
  float speed = kDefaultSpeed;          ///< world units per second; the persisted "Speed" at start
  std::vector<platform::Ref<platform::GameObject>> ExplosionFx;  ///< four inactive impact effects
  platform::Ref<platform::GameObject> FollowCam;    ///< inactive camera that follows the rocket
  platform::Ref<platform::GameObject> RocketSpawn;  ///< template of a split rocket
  platform::Ref<platform::GameObject> ExtraR;       ///< launch point of the right split rocket
  platform::Ref<platform::GameObject> ExtraL;       ///< launch point of the left split rocket
  bool CanBeSplit = true;                           ///< false for a rocket launched by a split
  platform::Ref<platform::GameObject> ClusterBomb;  ///< template of the bomblets' group
  int ClusterOnce = 0;                              ///< 1 once this rocket has dropped its cluster

  /// The entry of ExplosionFx that the equipped skin sets off: 4 or less (0, not yet written,
  /// included) the first, 5 the second, 6 the first (the standard blast: that skin has no effect
  /// of its own), 7 the third, 8 or more the fourth.
  static int EffectIndexForSkin(int skin);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void Visit(platform::Visitor& v) override;

 private:
  void ReadSpeed();
  bool Split();
  bool LaunchSplitRocket(const platform::Ref<platform::GameObject>& from, const platform::GameObject& target);
  bool DropCluster();
  /// Ends the shot, sets off the skin's effect and destroys the rocket; `hit` names the tag that
  /// was hit for the shot report.
  void Explode(std::string_view hit);

  float arrivedSeconds_ = 0.0f;  ///< game time spent on the target point
};

}  // namespace game
