/*
 * Builds the scenery props of a layout out of simple coloured meshes. Each builder makes a root at
 * the given place with Root, hangs drawn pieces under it with Part, and returns the root;
 * DefaultPropBuilders maps the layout's type names to these functions. Offsets are in the root's
 * space with y = 0 at the ground, and since meshes are centred, a piece standing on the ground
 * sits at half its height. The windmill and the crane put their turning pieces under a child named
 * "Rotor".
 */
#include "content/LayoutProps.h"

#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace game::content {

using platform::GameObject;
using platform::Vector3;
using platform::Vector4;

namespace {

namespace primitives = platform::primitives;

// One drawn part of a prop: the mesh centred at `at` in the prop's space.
GameObject* Part(GameObject& parent, const char* name, std::shared_ptr<platform::Mesh> mesh, const Vector3& at,
                 const Vector4& color) {
  // The name labels both the object and its material. The part is returned so a caller can still
  // turn it, as Wheels and Target do.
  GameObject* part = GameObject::Create(name, parent.transform());
  part->transform()->SetLocalPosition(at);
  part->AddComponent<platform::MeshFilter>()->sharedMesh = std::move(mesh);
  part->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(platform::MakeMaterial(name, color));
  return part;
}

// Made without a parent, so `at` and `yaw` are world values; parts added later follow them through
// the root's transform.
GameObject* Root(const char* name, const Vector3& at, float yaw) {
  GameObject* root = GameObject::Create(name);
  root->transform()->SetPositionAndRotation(at, platform::Euler({0.0f, yaw, 0.0f}));
  return root;
}

const Vector4 kTyre{0.12f, 0.12f, 0.13f, 1.0f};
const Vector4 kGlass{0.55f, 0.75f, 0.9f, 1.0f};
const Vector4 kWood{0.45f, 0.3f, 0.18f, 1.0f};
const Vector4 kLeaf{0.22f, 0.5f, 0.22f, 1.0f};

// Four wheels at the corners: the car's 0.9 and 1.3 put them at x = ±0.9 and z = ±1.3.
void Wheels(GameObject& car, float halfWidth, float halfLength) {
  for (float x : {-halfWidth, halfWidth})
    for (float z : {-halfLength, halfLength}) {
      // The centre height equals the radius, 0.4, so the wheel just touches the ground; change
      // both together. A cylinder stands upright, and the 90 degrees about z lay its axis across
      // the car.
      GameObject* wheel = Part(car, "Wheel", primitives::Cylinder(0.4f, 0.3f, 10), {x, 0.4f, z}, kTyre);
      wheel->transform()->SetLocalRotation(platform::Euler({0.0f, 0.0f, 90.0f}));
    }
}

GameObject* Car(const Vector3& at, float yaw) {
  GameObject* car = Root("Car", at, yaw);
  // The body spans heights 0.4 to 1.2, and the cabin, 0.7 high around 1.55, starts exactly at 1.2.
  Part(*car, "CarBody", primitives::Box({1.8f, 0.8f, 4.0f}), {0.0f, 0.8f, 0.0f}, {0.85f, 0.15f, 0.15f, 1.0f});
  Part(*car, "CarCabin", primitives::Box({1.6f, 0.7f, 2.0f}), {0.0f, 1.55f, -0.2f}, kGlass);
  Wheels(*car, 0.9f, 1.3f);
  return car;
}

GameObject* Truck(const Vector3& at, float yaw) {
  GameObject* truck = Root("Truck", at, yaw);
  // Cab and box share a floor at 0.5. Along z the box ends at 1.5 and the cab begins at 1.6,
  // leaving a narrow gap between them.
  Part(*truck, "TruckCab", primitives::Box({2.2f, 2.0f, 2.0f}), {0.0f, 1.5f, 2.6f}, {0.2f, 0.4f, 0.75f, 1.0f});
  Part(*truck, "TruckBox", primitives::Box({2.4f, 2.6f, 5.0f}), {0.0f, 1.8f, -1.0f}, {0.9f, 0.9f, 0.85f, 1.0f});
  Wheels(*truck, 1.1f, 2.2f);
  return truck;
}

GameObject* Windmill(const Vector3& at, float yaw) {
  GameObject* mill = Root("Windmill", at, yaw);
  Part(*mill, "MillTower", primitives::Cylinder(1.2f, 12.0f, 8), {0.0f, 6.0f, 0.0f}, {0.92f, 0.92f, 0.9f, 1.0f});
  GameObject* rotor = GameObject::Create("Rotor", mill->transform());
  // The pivot sits at the tower's top and 1.4 in front of its axis. The tower's radius is 1.2 and
  // a blade is 0.15 thick, so the blades pass clear of it. They are centred on the pivot and reach
  // 6 each way, down to height 6.
  rotor->transform()->SetLocalPosition({0.0f, 12.0f, -1.4f});
  Part(*rotor, "BladeA", primitives::Box({0.8f, 12.0f, 0.15f}), {0.0f, 0.0f, 0.0f}, {0.95f, 0.95f, 0.95f, 1.0f});
  Part(*rotor, "BladeB", primitives::Box({12.0f, 0.8f, 0.15f}), {0.0f, 0.0f, 0.0f}, {0.95f, 0.95f, 0.95f, 1.0f});
  return mill;
}

GameObject* Billboard(const Vector3& at, float yaw) {
  GameObject* sign = Root("Billboard", at, yaw);
  Part(*sign, "SignPost", primitives::Box({0.4f, 6.0f, 0.4f}), {0.0f, 3.0f, 0.0f}, kWood);
  // Spans 5 to 8, overlapping the top of the 6 high post so no gap shows.
  Part(*sign, "SignBoard", primitives::Box({7.0f, 3.0f, 0.3f}), {0.0f, 6.5f, 0.0f}, {0.98f, 0.8f, 0.15f, 1.0f});
  return sign;
}

GameObject* Tree(const Vector3& at, float yaw) {
  GameObject* tree = Root("Tree", at, yaw);
  Part(*tree, "Trunk", primitives::Cylinder(0.35f, 3.0f, 6), {0.0f, 1.5f, 0.0f}, kWood);
  // The crown starts at 2.6, below the trunk's top at 3, which hides the joint.
  Part(*tree, "Crown", primitives::Box({3.2f, 3.2f, 3.2f}), {0.0f, 4.2f, 0.0f}, kLeaf);
  return tree;
}

GameObject* Pine(const Vector3& at, float yaw) {
  GameObject* pine = Root("Pine", at, yaw);
  Part(*pine, "Trunk", primitives::Cylinder(0.3f, 2.0f, 6), {0.0f, 1.0f, 0.0f}, kWood);
  Part(*pine, "Needles", primitives::Pyramid({3.4f, 6.0f, 3.4f}), {0.0f, 5.0f, 0.0f}, {0.12f, 0.35f, 0.22f, 1.0f});
  // The needles run from 2 to 8 and the cap from 6.2 to 8.2. The cap's tip must stay higher and
  // its base wider than the needles at that height, about 1.0 against 1.6, or green would show
  // through the snow.
  Part(*pine, "Snowcap", primitives::Pyramid({1.6f, 2.0f, 1.6f}), {0.0f, 7.2f, 0.0f}, {0.97f, 0.98f, 1.0f, 1.0f});
  return pine;
}

GameObject* Cactus(const Vector3& at, float yaw) {
  GameObject* cactus = Root("Cactus", at, yaw);
  const Vector4 green{0.3f, 0.55f, 0.25f, 1.0f};
  Part(*cactus, "CactusStem", primitives::Cylinder(0.45f, 4.5f, 8), {0.0f, 2.25f, 0.0f}, green);
  Part(*cactus, "CactusArm", primitives::Cylinder(0.3f, 1.8f, 8), {0.9f, 2.8f, 0.0f}, green);
  return cactus;
}

GameObject* Boat(const Vector3& at, float yaw) {
  GameObject* boat = Root("Boat", at, yaw);
  Part(*boat, "Hull", primitives::Box({3.0f, 1.4f, 8.0f}), {0.0f, 0.7f, 0.0f}, {0.85f, 0.85f, 0.9f, 1.0f});
  // Wheelhouse and mast both start at 1.4, the top of the hull.
  Part(*boat, "Wheelhouse", primitives::Box({2.0f, 1.8f, 2.5f}), {0.0f, 2.3f, -1.5f}, {0.2f, 0.35f, 0.6f, 1.0f});
  Part(*boat, "Mast", primitives::Cylinder(0.12f, 5.0f, 6), {0.0f, 3.9f, 1.5f}, kWood);
  return boat;
}

GameObject* Crane(const Vector3& at, float yaw) {
  GameObject* crane = Root("Crane", at, yaw);
  const Vector4 yellow{0.95f, 0.7f, 0.1f, 1.0f};
  Part(*crane, "CraneMast", primitives::Box({1.2f, 20.0f, 1.2f}), {0.0f, 10.0f, 0.0f}, yellow);
  GameObject* rotor = GameObject::Create("Rotor", crane->transform());
  // Half the jib's height above the 20 high mast, so the jib rests on it. The jib runs from z = -3
  // to 13 around this pivot, with the counterweight at its short end.
  rotor->transform()->SetLocalPosition({0.0f, 20.5f, 0.0f});
  Part(*rotor, "CraneJib", primitives::Box({1.0f, 1.0f, 16.0f}), {0.0f, 0.0f, 5.0f}, yellow);
  Part(*rotor, "Counterweight", primitives::Box({2.0f, 1.6f, 2.0f}), {0.0f, -0.3f, -3.0f}, {0.4f, 0.4f, 0.42f, 1.0f});
  return crane;
}

GameObject* Lamp(const Vector3& at, float yaw) {
  GameObject* lamp = Root("Lamp", at, yaw);
  Part(*lamp, "LampPost", primitives::Cylinder(0.12f, 5.0f, 6), {0.0f, 2.5f, 0.0f}, {0.25f, 0.25f, 0.28f, 1.0f});
  // Spans 4.9 to 5.3, so the post's top at 5 ends inside the light.
  Part(*lamp, "LampLight", primitives::Box({0.6f, 0.4f, 0.6f}), {0.0f, 5.1f, 0.0f}, {1.0f, 0.92f, 0.55f, 1.0f});
  return lamp;
}

GameObject* Crate(const Vector3& at, float yaw) {
  GameObject* crate = Root("Crate", at, yaw);
  Part(*crate, "CrateBox", primitives::Box({1.6f, 1.6f, 1.6f}), {0.0f, 0.8f, 0.0f}, kWood);
  return crate;
}

GameObject* Target(const Vector3& at, float yaw) {
  GameObject* target = Root("TargetBoard", at, yaw);
  Part(*target, "TargetPost", primitives::Box({0.3f, 2.0f, 0.3f}), {0.0f, 1.0f, 0.0f}, kWood);
  // The disc is made lying flat; 90 degrees about x stand it upright, facing along the prop's z.
  // Its radius of 1.2 around 2.6 reaches down to 1.4, so it overlaps the post.
  Part(*target, "TargetFace", primitives::Cylinder(1.2f, 0.2f, 12), {0.0f, 2.6f, 0.0f}, {0.9f, 0.15f, 0.1f, 1.0f})
      ->transform()
      ->SetLocalRotation(platform::Euler({90.0f, 0.0f, 0.0f}));
  return target;
}

}  // namespace

// The keys are the spellings a layout's "type" uses, not the names given to the objects: "target"
// builds a "TargetBoard". The builders are local to this file, so a new one is reachable only once
// it has an entry here.
std::map<std::string, PropBuilder> DefaultPropBuilders() {
  return {{"car", &Car},       {"truck", &Truck}, {"windmill", &Windmill}, {"billboard", &Billboard},
          {"tree", &Tree},     {"pine", &Pine},   {"cactus", &Cactus},     {"boat", &Boat},
          {"crane", &Crane},   {"lamp", &Lamp},   {"crate", &Crate},       {"target", &Target}};
}

}  // namespace game::content
