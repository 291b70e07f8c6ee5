/*
 * Flies one rocket from launch to explosion. Start settles the speed, may spend a charge on two
 * side rockets and may then open the follow camera; Update moves the rocket, may drop a cluster
 * and runs the arrival fuse. The fuse and a trigger contact both end in Explode, which tells
 * ShootController through its static flags that the shot is over. Split and cluster draw on the
 * same SpecialRockets counter, and the split comes first: with one charge left and both boosters
 * on, the split takes it.
 */
#include "weapons/RocketToDestination.h"

#include <cmath>
#include <string>

#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "weapons/ReactingTags.h"
#include "weapons/ShootController.h"
#include "weapons/ShotEvents.h"

namespace game {

using platform::GameObject;
using platform::Ref;
using platform::Store;
using platform::Vector3;
namespace keys = ProgressKeys;

int RocketToDestination::EffectIndexForSkin(int skin) {
  if (skin <= 4) return 0;
  if (skin == 5) return 1;
  if (skin == 6) return 0;
  if (skin == 7) return 2;
  return 3;
}

void RocketToDestination::Start() {
  ReadSpeed();
  if (!Split()) return;
  if (GameManager::LastMen && CanBeSplit) {
    GameObject* camera = FollowCam.Get();
    if (camera == nullptr) return;
    camera->SetActive(true);
  }
}

// 0 is the store's "not set": the rocket keeps its own default. Anything else that is not a
// positive speed is a damaged value and is reported rather than flown (it would park or reverse
// the rocket, or move it to nowhere).
void RocketToDestination::ReadSpeed() {
  const float stored = Store::GetFloat(keys::kSpeed);
  if (std::isfinite(stored) && stored > 0.0f) {
    speed = stored;
    return;
  }
  if (stored != 0.0f) {
    platform::Log::Warning("the saved \"Speed\" (" + std::to_string(stored) + ") is not a speed; the rocket flies at " +
                               std::to_string(speed),
                           gameObject());
  }
}

bool RocketToDestination::Split() {
  // True here means there is nothing to split, which lets Start go on to the follow camera; false
  // is kept for a missing object or component.
  if (!CanBeSplit || !GameManager::SplitRocket || GameManager::SpecialRockets < 1) return true;
  GameManager::SpecialRockets -= 1;
  GameObject* right = GameObject::Find("PointR");
  GameObject* left = GameObject::Find("PointL");
  if (right == nullptr || left == nullptr) return false;
  if (!LaunchSplitRocket(ExtraR, *right)) return false;
  return LaunchSplitRocket(ExtraL, *left);
}

bool RocketToDestination::LaunchSplitRocket(const Ref<GameObject>& from, const GameObject& target) {
  GameObject* spawn = RocketSpawn.Get();
  GameObject* launchPoint = from.Get();
  if (spawn == nullptr || launchPoint == nullptr) return false;
  GameObject* copy =
      platform::Instantiate(*spawn, launchPoint->transform()->position(), spawn->transform()->rotation());
  auto* flight = copy->GetComponent<RocketToDestination>();
  if (flight == nullptr) return false;
  // Both fields have to be set before the copy's own Start and Update use them: with CanBeSplit
  // true, a copy could split again and open a follow camera.
  flight->CanBeSplit = false;
  flight->LookAtPoint = target.transform()->position();
  return true;
}

void RocketToDestination::Update() {
  platform::Transform& rocket = *transform();
  rocket.LookAt(LookAtPoint, platform::kUp);
  const Vector3 position = rocket.position();
  const Vector3 toTarget = LookAtPoint - position;
  const float remaining = glm::length(toTarget);
  const float step = speed * platform::Time::deltaTime;
  const bool arrived = remaining <= step || remaining == 0.0f;
  // At speed 80 and a 0.02 s frame the step is 1.6: from 40 units away the rocket covers 1.6 / 40
  // = 0.04 of the vector, from 1 unit away it is put on the target instead of flying past it.
  rocket.SetPosition(arrived ? LookAtPoint : position + toTarget * (step / remaining));
  if (!DropCluster()) return;
  if (!arrived || gameObject()->IsDestroyRequested()) return;
  // The arrival frame counts too, so at 0.05 s a frame the fuse runs out after about four frames.
  arrivedSeconds_ += platform::Time::deltaTime;
  if (arrivedSeconds_ >= kArrivedFuseSeconds) Explode("none, arrived");
}

bool RocketToDestination::DropCluster() {
  if (!GameManager::ClusterBombs || GameManager::SpecialRockets < 1 || ClusterOnce != 0) return true;
  if (transform()->position().y > kClusterHeight) return true;
  // Marked per rocket, so split rockets can each drop a cluster of their own while charges last.
  ClusterOnce = 1;
  GameManager::SpecialRockets -= 1;
  GameObject* cluster = ClusterBomb.Get();
  if (cluster == nullptr) return false;
  platform::Instantiate(*cluster, transform()->position(), cluster->transform()->rotation());
  return true;
}

void RocketToDestination::OnTriggerEnter(platform::Collider& other) {
  if (!ReactsTo(other.tag())) return;
  Explode(other.tag());
}

void RocketToDestination::Explode(std::string_view hit) {
  // Split rockets leave the fire state alone, since the player's rocket ends the shot; in
  // rapid-fire mode Fire has already raised RocketDone at launch.
  if (!GameManager::RapidFireMode && CanBeSplit) {
    ShootController::RocketInPlay = false;
    ShootController::ReadyToFire = false;
    ShootController::RocketDone = true;
  }
  // Several contacts of one step act alike; the report names the first.
  if (!gameObject()->IsDestroyRequested())
    ShotEvents::Report(ShotEventKind::Impact,
                       std::string(hit) + (CanBeSplit ? " (rocket)" : " (split rocket)"));
  const int index = EffectIndexForSkin(Store::GetInt(keys::kSkinCurrent));
  // The list is filled from outside the class, so its length is checked: skin 7 gives index 2 and
  // needs at least three entries.
  if (index >= static_cast<int>(ExplosionFx.size())) return;
  GameObject* effect = ExplosionFx[static_cast<size_t>(index)].Get();
  if (effect == nullptr) return;
  effect->transform()->SetParent(nullptr, true);
  effect->transform()->SetRotation(platform::Euler({0.0f, 0.0f, 0.0f}));
  effect->SetActive(true);
  platform::Destroy(gameObject());
}

void RocketToDestination::Visit(platform::Visitor& v) {
  v.Field("LookAtPoint", LookAtPoint);
  v.Field("speed", speed);
  v.Field("ExplosionFx", ExplosionFx);
  v.Field("FollowCam", FollowCam);
  v.Field("RocketSpawn", RocketSpawn);
  v.Field("ExtraR", ExtraR);
  v.Field("ExtraL", ExtraL);
  v.Field("CanBeSplit", CanBeSplit);
  v.Field("ClusterBomb", ClusterBomb);
  v.Field("ClusterOnce", ClusterOnce);
}

}  // namespace game
