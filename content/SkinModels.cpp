/*
 * Assembles launchers and rockets from coloured primitives, taking sizes, colours and shape
 * choices from a RocketSkinLook. Part makes each visible piece, and pieces parented to a tube or a
 * fin pivot inherit its rotation, so their offsets are given in that parent's frame.
 * BuildRocketSkins runs BuildRocketModel for every skin and hands the hidden results to an
 * UnlockedStuff, whose list is indexed by skin number.
 */
#include "content/SkinModels.h"

#include <string>

#include "economy/RocketSkins.h"
#include "economy/UnlockedStuff.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace game::content {

using namespace platform;

namespace {

GameObject* Part(std::string_view name, std::shared_ptr<Mesh> mesh, const Vector4& colour, Transform* parent,
                 const Vector3& at, const Vector3& euler = Vector3(0.0f)) {
  GameObject* object = GameObject::Create(name, parent);
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(MakeMaterial(std::string(name), colour));
  renderer->castShadows = false;  // the launcher hangs under the camera; its shadow would fall on the view
  object->transform()->SetLocalPosition(at);
  object->transform()->SetLocalRotation(Euler(euler));
  return object;
}

// One tube along its local +y, with a trim ring, a wider muzzle and the warhead peeking out.
void Tube(const RocketSkinLook& look, Transform* parent, const Vector3& at) {
  const float r = look.tubeRadius, length = look.tubeLength;
  // Turning +y by 80 degrees about x leaves the tube pointing along +z, 10 degrees above level.
  GameObject* tube = Part("Tube", primitives::Cylinder(r, length, 12), look.launcherTube, parent, at, {80.0f, 0.0f, 0.0f});
  Part("Trim", primitives::Cylinder(r * 1.08f, 0.1f, 12), look.launcherTrim, tube->transform(), {0.0f, length * 0.3f, 0.0f});
  // Starts 0.14 before the end and is 0.14 long, so it finishes flush with the tube, where the
  // warhead begins.
  Part("Muzzle", primitives::Cylinder(r * 1.3f, 0.14f, 12), look.launcherTrim, tube->transform(), {0.0f, length - 0.14f, 0.0f});
  Part("Warhead", primitives::Pyramid({r * 1.5f, r * 2.2f, r * 1.5f}), look.rocketNose, tube->transform(), {0.0f, length, 0.0f});
}

}  // namespace

GameObject* BuildLauncherModel(const RocketSkinLook& look, Transform* parent) {
  GameObject* model = GameObject::Create("Launcher" + std::string(look.name), parent);
  Transform* root = model->transform();
  Part("Body", primitives::Box({0.54f, 0.38f, 1.44f}), look.launcherBody, root, {0.0f, 0.0f, 0.0f});
  const Vector3 mount(0.0f, 0.25f, -0.6f);
  switch (look.launcher) {
    case LauncherShape::Tube:
      Tube(look, root, mount);
      break;
    case LauncherShape::TwinTube:
      // Each tube moves out by its radius plus 0.03, which leaves 0.06 between the two walls
      // whatever the radius.
      Tube(look, root, mount + Vector3(-(look.tubeRadius + 0.03f), 0.0f, 0.0f));
      Tube(look, root, mount + Vector3(look.tubeRadius + 0.03f, 0.0f, 0.0f));
      break;
    case LauncherShape::Heavy:
      Tube(look, root, mount + Vector3(0.0f, 0.06f, 0.0f));
      Part("Magazine", primitives::Box({0.34f, 0.3f, 0.55f}), look.launcherBody, root, {0.0f, 0.3f, 0.1f});
      // The stripe is 0.02 wider and longer than the body, so it stands 0.01 proud and their faces
      // don't coincide.
      Part("Stripe", primitives::Box({0.56f, 0.08f, 1.46f}), look.launcherTrim, root, {0.0f, 0.1f, 0.0f});
      break;
  }
  return model;
}

GameObject* BuildRocketModel(const RocketSkinLook& look, Transform* parent) {
  GameObject* model = GameObject::Create("Rocket" + std::string(look.name), parent);
  Transform* root = model->transform();
  const float r = look.rocketRadius, length = look.rocketLength;
  // The cylinder grows from its base, so starting half a length back puts the origin at the body's
  // middle.
  Part("Body", primitives::Cylinder(r, length, 12), look.rocketBody, root, {0.0f, 0.0f, -length * 0.5f}, {90.0f, 0.0f, 0.0f});
  Part("Nose", primitives::Pyramid({r * 2.0f, look.noseLength, r * 2.0f}), look.rocketNose, root,
       {0.0f, 0.0f, length * 0.5f}, {90.0f, 0.0f, 0.0f});
  const float span = r * 1.6f;
  for (int i = 0; i < look.finCount; ++i) {
    GameObject* pivot = GameObject::Create("FinPivot", root);
    // The fins are spread evenly about the long axis: four of them stand at 0, 90, 180 and 270
    // degrees. A count of zero skips the loop and its division.
    pivot->transform()->SetLocalRotation(Euler({0.0f, 0.0f, 360.0f * static_cast<float>(i) / look.finCount}));
    // Lifting the fin by the radius plus half its span rests its inner edge on the hull: radius
    // 0.1 gives span 0.16 and centre 0.18.
    Part("Fin", primitives::Box({0.03f, span, 0.28f}), look.rocketFins, pivot->transform(),
         {0.0f, r + span * 0.5f, -length * 0.5f + 0.16f});
  }
  return model;
}

UnlockedStuff* BuildRocketSkins(Transform* parent) {
  GameObject* skins = GameObject::Create("RocketSkins", parent);
  auto* display = skins->AddComponent<UnlockedStuff>();
  display->TheRockets.resize(1);  // element 0 stands for no skin
  for (int n = 1; n <= kRocketSkinCount; ++n) {
    GameObject* model = BuildRocketModel(RocketSkin(n), skins->transform());
    // All models start hidden, which leaves the choice of the visible one to the display.
    model->SetActive(false);
    display->TheRockets.push_back(model);
  }
  return display;
}

}  // namespace game::content
