/*
 * Blast settles power and radius, then hands each collider found to Hit, which picks the effect by
 * tag. Hits on buildings and soldiers also add their surroundings to a shared list, listed_, and
 * start a DelayForce sequence. PushListed later works through that list and empties it, so the
 * lists and their counts live only between the pass and the push.
 */
#include "destruction/ExplosionForce.h"

#include "destruction/AddToFracture.h"
#include "destruction/RagdollController.h"
#include "destruction/TNT.h"
#include "enemies/TankShootAtPlayer.h"
#include "flow/ProgressKeys.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Haptics.h"
#include "platform/store/Store.h"

namespace game {

using platform::Collider;
using platform::GameObject;
using platform::Ref;
using platform::Rigidbody;
using platform::Store;
using platform::Vector3;
namespace keys = ProgressKeys;

float ExplosionForce::RadiusForSkin(int skin) {
  if (skin <= 1) return 15.0f;
  if (skin >= 9) return 25.0f;
  // Skin 5, for example, gives 14 + 5 = 19.
  return 14.0f + static_cast<float>(skin);
}

void ExplosionForce::OnEnable() {
  if (fired_) return;
  // Set before the blast runs, so enabling the object again does nothing.
  fired_ = true;
  Blast();
}

void ExplosionForce::Blast() {
  // Both values must be settled before the overlap, since Hit and the delayed pushes read the same
  // fields. Whatever power the editor holds is overwritten here.
  power = Store::GetFloat(keys::kPower);
  if (!isTNT) radius = RadiusForSkin(Store::GetInt(keys::kSkinCurrent));
  if (Store::GetInt(keys::kHaptic) == 0) platform::Haptics::PlayPreset(platform::HapticPreset::HeavyImpact);

  const Vector3 centre = transform()->position();
  platform::Physics::OverlapSphereNonAlloc(centre, radius, overlap_);
  // Hits may destroy, activate or move colliders: the list is walked through Refs.
  std::vector<Ref<Collider>> hits(overlap_.begin(), overlap_.end());
  for (const Ref<Collider>& hit : hits) {
    Collider* collider = hit.Get();
    if (collider == nullptr) continue;
    // Ending here skips the crack too, but delayed pushes already started still run.
    if (!Hit(*collider, centre)) return;
  }

  GameObject* crack = FloorCrackFx.Get();
  if (crack == nullptr) return;
  platform::Instantiate(*crack, Vector3(centre.x, kFloorCrackHeight, centre.z), crack->transform()->rotation());
}

// A collider without a rigid body on its own object is merely skipped and returns true; only a
// missing promised component returns false.
bool ExplosionForce::Hit(Collider& collider, const Vector3& centre) {
  GameObject& object = *collider.gameObject();
  auto* body = object.GetComponent<Rigidbody>();
  if (body == nullptr) return true;
  if (object.CompareTag("Building")) {
    platform::Transform* parent = object.transform()->parent();
    auto* building = parent != nullptr ? parent->gameObject()->GetComponent<AddToFracture>() : nullptr;
    if (building == nullptr) return false;
    building->Collapse();
    StartDelayedPush();
  } else if (object.CompareTag("Enemy")) {
    auto* ragdoll = object.GetComponent<RagdollController>();
    if (ragdoll == nullptr) return false;
    // GoRag retags the soldier "Dead", so a second collider on the same object matches no test
    // here.
    ragdoll->GoRag();
    StartDelayedPush();
  } else if (object.CompareTag("TNT")) {
    auto* barrel = object.GetComponent<TNT>();
    if (barrel == nullptr) return false;
    barrel->ExplodeTNT();
    body->AddExplosionForce(power, centre, radius, kUpwardsModifier);
  } else if (object.CompareTag("DeadTank")) {
    body->AddExplosionForce(2.0f * power, centre, 2.0f * radius, kUpwardsModifier);
  } else if (object.CompareTag("Tank")) {
    auto* tank = object.GetComponent<TankShootAtPlayer>();
    if (tank == nullptr) return false;
    tank->KillTank();
  }
  return true;
}

void ExplosionForce::StartDelayedPush() {
  const Vector3 centre = transform()->position();
  platform::Physics::OverlapSphereNonAlloc(centre, radius, reached_);
  for (Collider* collider : reached_) {
    // The size passed in is the index the new entry is about to get; a collider already listed
    // keeps its old index. A piece near two buildings and one soldier ends with lists = 3 and gets
    // one push of 3 x 100 = 300.
    const auto [at, added] = listedIndex_.try_emplace(collider->instanceId().index, listed_.size());
    if (added) listed_.push_back({collider, 0});
    listed_[at->second].lists += 1;
  }
  // The centre goes in by value, so the push starts from where the blast stood now.
  StartSequence("DelayForce", DelayForce(centre));
}

platform::Sequence ExplosionForce::DelayForce(Vector3 centre) {
  co_await Wait(kPushDelay);
  // The first sequence to get here pushes everything; the others of this blast then find the list
  // empty.
  PushListed(centre);
}

void ExplosionForce::PushListed(const Vector3& centre) {
  for (const Listed& entry : listed_) {
    Collider* collider = entry.collider.Get();
    if (collider == nullptr) continue;
    GameObject& object = *collider->gameObject();
    auto* body = object.GetComponent<Rigidbody>();
    if (body == nullptr) continue;
    const auto lists = static_cast<float>(entry.lists);
    if (object.CompareTag(tagName)) {
      // Forces have no effect on a kinematic body, so this must come before the push.
      body->SetIsKinematic(false);
      body->AddExplosionForce(kFragmentPush * lists, centre, radius, kUpwardsModifier);
    }
    if (object.CompareTag("BodyPart")) {
      // With power 400 and two lists this is 400 x 1.3 x 2 = 1040.
      body->AddExplosionForce(power * kBodyPartPowerFactor * lists, centre, 2.0f * radius, kUpwardsModifier);
    }
  }
  // Both are cleared together, because the indices in the map are only valid for this list.
  listed_.clear();
  listedIndex_.clear();
}

void ExplosionForce::Visit(platform::Visitor& v) {
  v.Field("radius", radius);
  v.Field("power", power);
  v.Field("tagName", tagName);
  v.Field("FloorCrackFx", FloorCrackFx);
  v.Field("isTNT", isTNT);
}

}  // namespace game
