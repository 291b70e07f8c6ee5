#pragma once
// One blast: an ExplosionForce sits on an effect object that starts inactive, and activating the
// object sets the blast off once (the first time the component becomes active and enabled).
//
// The blast reads the bought power ("Power"), takes its radius from the equipped skin's table
// unless it is a barrel's (`isTNT`), plays the heavy haptic preset when vibration is on, and treats
// every collider within the radius whose own object carries a rigid body by that object's tag, in
// the order the overlap returns them, each matching at most one test:
//   "Building"  Collapse of the AddToFracture on the object's parent, then one delayed push;
//   "Enemy"     GoRag of its RagdollController, then one delayed push;
//   "TNT"       ExplodeTNT of its TNT, then an explosion force of `power` over `radius`;
//   "DeadTank"  an explosion force of 2 x `power` over 2 x `radius`;
//   "Tank"      KillTank of its TankShootAtPlayer.
// Then the floor crack decal is left at (x, 117, z). A hit object without the component its tag
// promises ends the blast there: later colliders get nothing and no crack is left.
//
// Delayed push ("DelayForce"): the colliders within the radius are listed at once (so it holds
// what the collapse or ragdoll switch that started it has just activated), and 0.1 s of game time
// later each one still there with a rigid body is pushed: tagged `tagName` it is made dynamic and
// gets a force of 100 over `radius`; tagged "BodyPart" a force of 1.3 x `power` over 2 x `radius`.
// Every explosion force here lifts with an upward modifier of 3.
//
// The pushes of several delayed pushes of one blast add up on the same piece. They all start in
// the blast's one pass and end in the same frame, so each runs as its own "DelayForce" sequence but
// the first to end throws every listed body once with the sum of the pushes that list it (force x
// the number of lists it is on): the same forces as one pass per list, without walking the same
// hundreds of pieces once per building and soldier in one frame.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class Collider;
}

namespace game {

class ExplosionForce : public platform::Behaviour {
 public:
  static constexpr float kDefaultRadius = 15.0f;
  static constexpr float kDefaultPower = 400.0f;
  static constexpr float kUpwardsModifier = 3.0f;
  static constexpr float kFloorCrackHeight = 117.0f;
  static constexpr float kPushDelay = 0.1f;
  static constexpr float kFragmentPush = 100.0f;
  static constexpr float kBodyPartPowerFactor = 1.3f;

  float radius = kDefaultRadius;   ///< world units; from the skin table at the blast unless isTNT
  float power = kDefaultPower;     ///< blast force; the persisted "Power" at the blast
  std::string tagName = "Fragment";  ///< tag of the loose pieces the delayed push throws
  platform::Ref<platform::GameObject> FloorCrackFx;  ///< decal template; may be empty
  bool isTNT = false;              ///< a barrel's blast keeps its editor radius

  /// The blast radius for the equipped skin ("SkinCurrent"): 15 up to skin 1, then one more per
  /// skin up to 22 for skin 8, and 25 from skin 9 on.
  static float RadiusForSkin(int skin);

  void OnEnable() override;
  void Visit(platform::Visitor& v) override;

 private:
  void Blast();
  /// Treats one hit collider by its tag; false when its object lacks the component its tag
  /// promises, which ends the blast.
  bool Hit(platform::Collider& collider, const platform::Vector3& centre);
  void StartDelayedPush();
  platform::Sequence DelayForce(platform::Vector3 centre);
  void PushListed(const platform::Vector3& centre);

  /// A collider some delayed push listed, and on how many of the lists it is.
  struct Listed {
    platform::Ref<platform::Collider> collider;
    int lists = 0;
  };

  bool fired_ = false;  ///< the blast runs once per component
  std::vector<platform::Collider*> overlap_;  ///< scratch of the blast's own overlap
  std::vector<platform::Collider*> reached_;  ///< scratch of each delayed push's overlap
  std::vector<Listed> listed_;                ///< what the delayed pushes will throw
  std::unordered_map<std::uint32_t, std::size_t> listedIndex_;  ///< object slot -> entry of listed_
};

}  // namespace game
