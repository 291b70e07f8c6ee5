/*
 * Builds the soldier template: a tree of jointed physics bones carrying box meshes, a rifle in the
 * right hand, an idle animation and the parts of a fade-out. One bone table drives the colliders,
 * joints, meshes and animation paths, so its row order and names bind everything else here. The
 * root's Animator plays the idle clip, while the body, helmet and rifle each carry a second,
 * disabled Animator for the fade. RagdollController and SwitchMaterialDravo receive references to
 * these pieces and do their work on them at run time.
 */
#include "content/Soldiers.h"

#include <memory>
#include <string>
#include <vector>

#include "content/PartMeshes.h"
#include "destruction/RagdollController.h"
#include "destruction/SwitchMaterialDravo.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace game::content {

using namespace platform;

namespace {

const Vector4 kUniform{0.36f, 0.45f, 0.26f, 1.0f};
const Vector4 kSkin{0.93f, 0.74f, 0.58f, 1.0f};
const Vector4 kHelmet{0.26f, 0.33f, 0.19f, 1.0f};
const Vector4 kGunMetal{0.16f, 0.16f, 0.17f, 1.0f};
constexpr float kFadeSeconds = 1.8f;  // within the 2 s between the fade's start and the removal
// Entries of the bone table below, which keeps the ragdoll's index order.
constexpr int kHeadIndex = 8;
// These two and the literal indices in IdleController count rows of the table, so moving a row
// means changing them all.
constexpr int kRightForearmIndex = 10;

// One bone: where it sits on its parent, its piece of the body (in its own space), its collider,
// its mass and the limits of the joint to its parent (degrees; x is the bend axis, the soldier
// faces -z so a positive bend swings a hanging limb forward).
struct Bone {
  // RigSoldier and its clips find bones by these names, joined into paths, so a rename here has to
  // be made there too.
  const char* name;
  // A parent must stand above its children in the table, because the template looks it up among
  // the bones already built.
  int parent;  // index into the table, -1 for the hips (under the root)
  Vector3 at;
  // A trailing 1 on a box selects the second material slot, skin, as on the hands and the head;
  // the other boxes are uniform.
  std::vector<BoxPart> look;
  bool capsule;
  Vector3 colliderCentre, colliderSize;  // box size, or (radius, height, -) for a capsule
  float mass;
  // The sign sets which way a limb folds: the knees run from -130 to 0 and bend backward, the
  // elbows from 0 to 130 and bend forward.
  float lowBend, highBend, twist, sideways;
};

// Built on the first call and shared from then on. The offsets add up to a standing figure: the
// hips at 1.0, less 0.06, 0.44 and 0.49 down to the sole, leave the feet 0.01 above the root's
// origin.
const std::vector<Bone>& Bones() {
  static const std::vector<Bone> bones = {
      {"mixamorig:Hips", -1, {0, 1.0f, 0}, {{{0, 0, 0}, {0.36f, 0.22f, 0.22f}}}, false, {0, 0, 0}, {0.36f, 0.24f, 0.24f}, 12, 0, 0, 0, 0},
      {"mixamorig:LeftUpLeg", 0, {-0.1f, -0.06f, 0}, {{{0, -0.22f, 0}, {0.16f, 0.44f, 0.16f}}}, true, {0, -0.22f, 0}, {0.08f, 0.44f, 0}, 8, -20, 100, 25, 35},
      {"mixamorig:LeftLeg", 1, {0, -0.44f, 0}, {{{0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}}, {{0, -0.45f, -0.04f}, {0.15f, 0.08f, 0.24f}}}, true, {0, -0.24f, 0}, {0.07f, 0.48f, 0}, 5, -130, 0, 5, 5},
      {"mixamorig:RightUpLeg", 0, {0.1f, -0.06f, 0}, {{{0, -0.22f, 0}, {0.16f, 0.44f, 0.16f}}}, true, {0, -0.22f, 0}, {0.08f, 0.44f, 0}, 8, -20, 100, 25, 35},
      {"mixamorig:RightLeg", 3, {0, -0.44f, 0}, {{{0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}}, {{0, -0.45f, -0.04f}, {0.15f, 0.08f, 0.24f}}}, true, {0, -0.24f, 0}, {0.07f, 0.48f, 0}, 5, -130, 0, 5, 5},
      {"mixamorig:Spine", 0, {0, 0.12f, 0}, {{{0, 0.27f, 0}, {0.42f, 0.5f, 0.26f}}}, false, {0, 0.27f, 0}, {0.42f, 0.52f, 0.26f}, 20, -40, 20, 25, 20},
      {"mixamorig:LeftArm", 5, {-0.28f, 0.48f, 0}, {{{0, -0.15f, 0}, {0.12f, 0.3f, 0.12f}}}, true, {0, -0.15f, 0}, {0.065f, 0.32f, 0}, 3, -40, 150, 40, 80},
      {"mixamorig:LeftForeArm", 6, {0, -0.3f, 0}, {{{0, -0.11f, 0}, {0.11f, 0.22f, 0.11f}}, {{0, -0.26f, 0}, {0.09f, 0.09f, 0.09f}, 1}}, true, {0, -0.14f, 0}, {0.06f, 0.3f, 0}, 2, 0, 130, 5, 5},
      {"mixamorig:Head", 5, {0, 0.56f, 0}, {{{0, 0.04f, 0}, {0.14f, 0.08f, 0.14f}}, {{0, 0.2f, 0}, {0.24f, 0.26f, 0.24f}, 1}}, false, {0, 0.17f, 0}, {0.26f, 0.34f, 0.26f}, 5, -40, 30, 50, 30},
      {"mixamorig:RightArm", 5, {0.28f, 0.48f, 0}, {{{0, -0.15f, 0}, {0.12f, 0.3f, 0.12f}}}, true, {0, -0.15f, 0}, {0.065f, 0.32f, 0}, 3, -40, 150, 40, 80},
      {"mixamorig:RightForeArm", 9, {0, -0.3f, 0}, {{{0, -0.11f, 0}, {0.11f, 0.22f, 0.11f}}, {{0, -0.26f, 0}, {0.09f, 0.09f, 0.09f}, 1}}, true, {0, -0.14f, 0}, {0.06f, 0.3f, 0}, 2, 0, 130, 5, 5},
  };
  return bones;
}

// Climbs from the bone to the hips, putting each parent's name in front. Index 7 passes through 6,
// 5 and 0 and gives Hips/Spine/LeftArm/LeftForeArm, each with its prefix. The soldier itself is
// left out, as paths start below the object that holds the Animator.
std::string PathTo(int index) {
  const auto& bones = Bones();
  std::string path = bones[static_cast<std::size_t>(index)].name;
  for (int p = bones[static_cast<std::size_t>(index)].parent; p >= 0; p = bones[static_cast<std::size_t>(p)].parent)
    path = std::string(bones[static_cast<std::size_t>(p)].name) + "/" + path;
  return path;
}

// Idle: a slow breath of the spine, the head looking about, the rifle held a little forward.
AnimatorControllerRef IdleController() {
  // One controller serves every soldier. Each track ends on the pose it began with, so the loop
  // has no jump.
  static const AnimatorControllerRef controller = [] {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "SoldierIdle";
    idle->length = 2.4f;
    idle->AddTrack(PathTo(5), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {0, 0, 0}).KeyEuler(1.2f, {-4, 2, 0}).KeyEuler(2.4f, {0, 0, 0});
    idle->AddTrack(PathTo(8), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {0, -15, 0}).KeyEuler(1.2f, {3, 15, 0}).KeyEuler(2.4f, {0, -15, 0});
    idle->AddTrack(PathTo(9), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {35, 0, 0}).KeyEuler(1.2f, {38, 0, 0}).KeyEuler(2.4f, {35, 0, 0});
    // Together with the upper arm's 35 degrees this raises the hand by 80, the angle the rifle's
    // own rotation takes back. Change one and the rifle no longer lies level.
    idle->AddTrack(PathTo(10), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {45, 0, 0}).KeyEuler(2.4f, {45, 0, 0});
    idle->AddTrack(PathTo(6), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {20, 0, -10}).KeyEuler(1.2f, {24, 0, -10}).KeyEuler(2.4f, {20, 0, -10});
    idle->AddTrack(PathTo(7), AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {60, 0, 0}).KeyEuler(2.4f, {60, 0, 0});
    auto c = std::make_shared<AnimatorController>();
    c->name = "Soldier";
    c->AddState("Idle", idle);
    return AnimatorControllerRef(c);
  }();
  return controller;
}

// A fade clip: each listed (path, slot, colour) goes from its colour to transparent.
struct FadeTrack {
  // Relative to the object that carries the fading Animator; an empty path means that object
  // itself.
  std::string path;
  // The body names its slots 0 and 1; the objects with a single material pass -1.
  int slot;
  Vector4 colour;
};
AnimatorControllerRef FadeController(const char* name, const std::vector<FadeTrack>& tracks) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::string(name) + "Fade";
  clip->length = kFadeSeconds;
  for (const FadeTrack& t : tracks) {
    // Only alpha changes between the two keys, so the object thins out in its own colour instead
    // of darkening.
    clip->AddTrack(t.path, AnimatedProperty::MaterialColor, t.slot)
        .Key(0.0f, t.colour)
        .Key(kFadeSeconds, Vector4(Vector3(t.colour), 0.0f));
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = clip->name;
  // A looping clip would bring the object back at full colour after 1.8 seconds.
  c->AddState("Fade", clip, /*loop=*/false);
  return c;
}

// Left enabled, the fade would start as soon as a soldier appears, not when it is due.
Animator* DisabledFader(GameObject* object, AnimatorControllerRef controller) {
  auto* animator = object->AddComponent<Animator>();
  animator->controller = std::move(controller);
  animator->SetEnabled(false);  // SwitchMaterialDravo enables it after the swap
  return animator;
}

// The box is given in the rifle's frame. The renderer is returned so that SwitchMaterialDravo can
// hold each part separately.
MeshRenderer* GunPart(GameObject* gun, const char* name, const BoxPart& box, const MaterialRef& material) {
  GameObject* part = GameObject::Create(name, gun->transform());
  part->AddComponent<MeshFilter>()->sharedMesh = CombinedBoxes({box});
  auto* renderer = part->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material);
  return renderer;
}

}  // namespace

// The order of the steps matters: the bones come first, then the helmet and rifle that hang on
// them, and last the fade, which refers to all of these. The coin is only passed on to the
// RagdollController.
GameObject* BuildSoldierTemplate(GameObject* coin) {
  GameObject* soldier = GameObject::CreateTemplate("Soldier");
  soldier->SetTag("Enemy");
  auto* rootBody = soldier->AddComponent<Rigidbody>();
  // Kinematic, so forces and gravity don't move the soldier's root.
  rootBody->SetIsKinematic(true);
  auto* capsule = soldier->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 0.9f, 0});
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.85f);
  soldier->AddComponent<Animator>()->controller = IdleController();
  auto* ragdoll = soldier->AddComponent<RagdollController>();
  ragdoll->WinCoin = coin;

  std::vector<GameObject*> bones;
  auto* body = GameObject::Create("Body", soldier->transform())->AddComponent<SkinnedMeshRenderer>();
  for (const Bone& b : Bones()) {
    Transform* parent = b.parent < 0 ? soldier->transform() : bones[static_cast<std::size_t>(b.parent)]->transform();
    GameObject* bone = GameObject::Create(b.name, parent);
    bone->transform()->SetLocalPosition(b.at);
    auto* rb = bone->AddComponent<Rigidbody>();
    // The table's masses add up to 73, without the rifle's own 3.
    rb->SetMass(b.mass);
    rb->SetDrag(0.05f);
    rb->SetAngularDrag(0.5f);
    if (b.capsule) {
      auto* c = bone->AddComponent<CapsuleCollider>();
      c->SetCenter(b.colliderCentre);
      c->SetRadius(b.colliderSize.x);
      c->SetHeight(b.colliderSize.y);
      // Direction 1 is the y axis, along which the limbs hang.
      c->SetDirection(1);
    } else {
      auto* c = bone->AddComponent<BoxCollider>();
      c->SetCenter(b.colliderCentre);
      c->SetSize(b.colliderSize);
    }
    // The hips have no joint, which leaves them as the free root of the ragdoll.
    if (b.parent >= 0) {
      auto* joint = bone->AddComponent<CharacterJoint>();
      joint->connectedBody = bones[static_cast<std::size_t>(b.parent)]->GetComponent<Rigidbody>();
      joint->axis = kRight;
      joint->swingAxis = kUp;
      // The joint calls rotation about its main axis twist, and that axis is x here, the bend
      // axis. So the bend limits go into the twist fields, and the table's twist goes into the
      // first swing.
      joint->lowTwistLimit = b.lowBend;
      joint->highTwistLimit = b.highBend;
      joint->swing1Limit = b.twist;
      joint->swing2Limit = b.sideways;
    }
    // Every segment is built with two slots, even where it uses one, so that slot numbers mean the
    // same across the whole body.
    body->AddSegment(bone, CombinedBoxes(b.look, 2));
    bones.push_back(bone);
  }
  // The order is fixed by the slot numbers: 0 is uniform and 1 is skin, here, in the bone table
  // and in the fade tracks.
  body->sharedMaterials = {MakeMaterial("SoldierUniform", kUniform), MakeMaterial("SoldierSkin", kSkin)};

  auto* helmet = GameObject::Create("Helmet", soldier->transform())->AddComponent<SkinnedMeshRenderer>();
  helmet->AddSegment(bones[kHeadIndex],
                     CombinedBoxes({{{0, 0.36f, 0}, {0.3f, 0.12f, 0.3f}}, {{0, 0.31f, -0.14f}, {0.3f, 0.04f, 0.1f}}}));
  helmet->sharedMaterials = {MakeMaterial("SoldierHelmet", kHelmet)};

  // The rifle rides in the right hand, pointing forward; its own kinematic body until it drops.
  const MaterialRef metal = MakeMaterial("Rifle", kGunMetal);
  GameObject* gun = GameObject::Create("Rifle", bones[kRightForearmIndex]->transform());
  // At the centre of the hand's box, which also lies 0.26 down the forearm.
  gun->transform()->SetLocalPosition({0, -0.26f, -0.05f});
  gun->transform()->SetLocalRotation(Euler({-80.0f, 0.0f, 0.0f}));  // level: the arm and forearm hold it 80 degrees up
  gun->AddComponent<MeshFilter>()->sharedMesh = CombinedBoxes({{{0, 0, 0}, {0.06f, 0.1f, 0.5f}}});
  gun->AddComponent<MeshRenderer>()->SetSharedMaterial(metal);
  auto* gunBody = gun->AddComponent<Rigidbody>();
  gunBody->SetIsKinematic(true);
  gunBody->SetMass(3.0f);
  gun->AddComponent<BoxCollider>()->SetSize({0.08f, 0.16f, 0.9f});
  auto* fade = soldier->AddComponent<SwitchMaterialDravo>();
  // The part names serve as paths: the fade tracks below use all three, and RigSoldier looks up
  // Barrel as the left hand's target.
  fade->GunPart1 = GunPart(gun, "Barrel", {{0, 0.02f, -0.38f}, {0.03f, 0.03f, 0.3f}}, metal);
  fade->GunPart2 = GunPart(gun, "Magazine", {{0, -0.1f, -0.06f}, {0.04f, 0.14f, 0.06f}}, metal);
  fade->GunPart3 = GunPart(gun, "Stock", {{0, -0.01f, 0.3f}, {0.05f, 0.09f, 0.18f}}, metal);
  ragdoll->Gun = gun;
  fade->TheGun = gun;

  fade->skinnedMeshRenderer = body;
  // The fade materials repeat the colours of the ones they replace, and the clips start from those
  // same colours, so the swap itself doesn't show.
  fade->newMaterial1 = MakeMaterial("SoldierUniformFade", kUniform);
  fade->newMaterial2 = MakeMaterial("SoldierSkinFade", kSkin);
  fade->skinnedMeshRendererA = helmet;
  fade->newMaterialA = MakeMaterial("SoldierHelmetFade", kHelmet);
  fade->GunMaterial = MakeMaterial("RifleFade", kGunMetal);
  DisabledFader(body->gameObject(), FadeController("SoldierBody", {{"", 0, kUniform}, {"", 1, kSkin}}));
  DisabledFader(helmet->gameObject(), FadeController("SoldierHelmet", {{"", -1, kHelmet}}));
  // One Animator on the rifle fades four renderers, its own and three children; a part without a
  // track here would stay opaque.
  DisabledFader(gun, FadeController("Rifle", {{"", -1, kGunMetal}, {"Barrel", -1, kGunMetal},
                                              {"Magazine", -1, kGunMetal}, {"Stock", -1, kGunMetal}}));
  return soldier;
}

}  // namespace game::content
