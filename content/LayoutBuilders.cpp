/*
 * Turns a layout description into scene objects. Buildings and props are made by builder functions
 * looked up by type name, while soldiers, tanks and barrels are copies of the templates passed in.
 * Registration writes the same maps that the name checks and BuildLayoutContent read, so a type
 * has to be registered before a layout using it is built; an unknown type is skipped. Props are
 * built in list order, so that one can ride on an earlier one.
 */
#include "content/LayoutBuilders.h"

#include <map>

#include "content/AimRig.h"
#include "content/Buildings.h"
#include "content/LayoutProps.h"
#include "content/SoldierRig.h"
#include "enemies/MatchPos.h"
#include "enemies/MoveObject.h"
#include "enemies/NavAgentController.h"
#include "enemies/ObjectMover.h"
#include "enemies/RockSpawner.h"
#include "enemies/SpinSimple.h"

namespace game::content {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Only the two specialisations below have a body, one per kind of builder. Each keeps its map in a
// function-local static made on first use, so a builder can be registered even while other files'
// globals are being set up.
template <class Builder>
std::map<std::string, Builder>& Registry();

template <>
std::map<std::string, BuildingBuilder>& Registry() {
  static std::map<std::string, BuildingBuilder> builders = {
      {"house", [](const Vector3& at, float yaw, int c, int n) { return BuildBuilding(BuildingType::House, at, yaw, c, n); }},
      {"flats", [](const Vector3& at, float yaw, int c, int n) { return BuildBuilding(BuildingType::Flats, at, yaw, c, n); }},
      {"tower", [](const Vector3& at, float yaw, int c, int n) { return BuildBuilding(BuildingType::Tower, at, yaw, c, n); }},
      {"shed", [](const Vector3& at, float yaw, int c, int n) { return BuildBuilding(BuildingType::Shed, at, yaw, c, n); }},
  };
  return builders;
}

// Takes the built-in ranges from Storeys. A name needs an entry here as well as in the builder
// map, or StoreysOf answers with a default BuildingStoreys.
std::map<std::string, BuildingStoreys>& StoreyRanges() {
  static std::map<std::string, BuildingStoreys> ranges = [] {
    std::map<std::string, BuildingStoreys> made;
    for (const auto& [name, type] : {std::pair<const char*, BuildingType>{"house", BuildingType::House},
                                     {"flats", BuildingType::Flats},
                                     {"tower", BuildingType::Tower},
                                     {"shed", BuildingType::Shed}})
      made[name] = {Storeys(type).least, Storeys(type).most};
    return made;
  }();
  return ranges;
}

template <>
std::map<std::string, PropBuilder>& Registry() {
  static std::map<std::string, PropBuilder> builders = DefaultPropBuilders();
  return builders;
}

// Joins the registered names with commas in the map's sorted order: the four built-in buildings
// alone give "flats, house, shed, tower".
template <class Builder>
std::string Names() {
  std::string names;
  for (const auto& [name, builder] : Registry<Builder>()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

Vector3 Ground(const LayoutPlace& p) { return {p.x, kGroundHeight, p.z}; }
Quaternion Yaw(float degrees) { return platform::Euler({0.0f, degrees, 0.0f}); }

GameObject* Child(GameObject& parent, const char* name) { return GameObject::Create(name, parent.transform()); }

void BuildGroups(const LayoutData& layout, const LayoutParts& parts, GameObject& root) {
  if (parts.soldier == nullptr) return;
  for (size_t g = 0; g < layout.soldierGroups.size(); ++g) {
    const LayoutSoldierGroup& group = layout.soldierGroups[g];
    GameObject* groupObject = GameObject::Create("SoldierGroup" + std::to_string(g), root.transform());
    GameObject* members = Child(*groupObject, "Members");
    const Quaternion facing = Yaw(group.place.rotation);
    const Vector3 along = facing * platform::kRight;
    for (int m = 0; m < group.members; ++m) {
      // Centres the row on the group's place: four members 2 apart stand at -3, -1, 1 and 3 along
      // the facing's right, and a single one at 0.
      const float offset = group.spacing * (static_cast<float>(m) - 0.5f * static_cast<float>(group.members - 1));
      GameObject* soldier =
          platform::Instantiate(*parts.soldier, Ground(group.place) + along * offset, facing, members->transform());
      RigSoldier(*soldier, group.walking);
    }
    // Comes after the loop, so the controller is given a parent that already holds every soldier
    // of the group.
    if (group.walking) groupObject->AddComponent<NavAgentController>()->navAgentsParent = members;
  }
}

void AddMover(const LayoutProp& prop, const std::vector<GameObject*>& built, GameObject& object) {
  if (!prop.mover) return;
  const LayoutMover& m = *prop.mover;
  if (m.kind == "shuttle") {
    auto* mover = object.AddComponent<ObjectMover>();
    GameObject* start = Child(object, "StartPoint");
    GameObject* end = Child(object, "EndPoint");
    end->transform()->SetPosition({m.toX, kGroundHeight, m.toZ});
    mover->startPoint = start;
    mover->endPoint = end;
    mover->speed = m.speed;
  } else if (m.kind == "slide") {
    auto* mover = object.AddComponent<MoveObject>();
    mover->MovingPart = true;
    mover->leftLimit = m.left;
    mover->rightLimit = m.right;
    mover->speed = m.speed;
    mover->startMovingRight = m.startRight;
  } else if (m.kind == "spin") {
    // Spin the prop's moving part when it has one (a windmill's blades), else the whole prop.
    platform::Transform* rotor = object.transform()->Find("Rotor");
    auto* spin = (rotor != nullptr ? rotor->gameObject() : &object)->AddComponent<SpinSimple>();
    spin->spinSpeed = m.speed;
    spin->forwardSpin = m.forwardSpin;
    spin->rightSpin = m.rightSpin;
    spin->upSpin = m.upSpin;
  } else if (m.kind == "ride" && m.on >= 0 && static_cast<size_t>(m.on) < built.size()) {
    // The number in `on` counts the layout's props from 0, and `built` holds only those before
    // this one: the fourth prop can ride on 0 to 2, and a higher number adds no mover.
    auto* ride = object.AddComponent<MatchPos>();
    ride->PosToMatch = built[static_cast<size_t>(m.on)];
    ride->LookAtThis = GameObject::Find("Main Camera");
  }
}

}  // namespace

// Writes both maps, so a name and its storey range stay in step. Registering a name again replaces
// the earlier builder, built-in ones included.
void RegisterBuildingBuilder(const std::string& name, BuildingBuilder builder, BuildingStoreys storeys) {
  Registry<BuildingBuilder>()[name] = builder;
  StoreyRanges()[name] = storeys;
}

// Uses find rather than [], which would add an entry for each unknown name asked about.
BuildingStoreys StoreysOf(const std::string& name) {
  const auto it = StoreyRanges().find(name);
  return it != StoreyRanges().end() ? it->second : BuildingStoreys{};
}
void RegisterPropBuilder(const std::string& name, PropBuilder builder) { Registry<PropBuilder>()[name] = builder; }
bool IsBuildingType(const std::string& name) { return Registry<BuildingBuilder>().count(name) != 0; }
bool IsPropType(const std::string& name) { return Registry<PropBuilder>().count(name) != 0; }
std::string BuildingTypeNames() { return Names<BuildingBuilder>(); }
std::string PropTypeNames() { return Names<PropBuilder>(); }

void BuildLayoutContent(const LayoutData& layout, const LayoutParts& parts, GameObject& root) {
  GameObject* town = Child(root, "Buildings");
  for (const LayoutBuilding& b : layout.buildings) {
    const auto it = Registry<BuildingBuilder>().find(b.type);
    if (it == Registry<BuildingBuilder>().end()) continue;
    // A builder takes a place but no parent, so its result is moved under Buildings afterwards; a
    // null result is passed over.
    if (GameObject* building = it->second(Ground(b.place), b.place.rotation, b.colour, b.storeys))
      building->transform()->SetParent(town->transform(), true);
  }
  GameObject* points = Child(root, "NavPoints");
  // Comes before BuildGroups, so the points exist when walking groups get their controllers.
  for (const LayoutPlace& w : layout.waypoints) Child(*points, "Waypoint")->transform()->SetPosition(Ground(w));
  BuildGroups(layout, parts, root);
  if (parts.tank != nullptr)
    for (const LayoutPlace& t : layout.tanks) platform::Instantiate(*parts.tank, Ground(t), Yaw(t.rotation), root.transform());
  if (parts.barrel != nullptr)
    for (const LayoutPlace& b : layout.barrels)
      platform::Instantiate(*parts.barrel, Ground(b), Yaw(b.rotation), root.transform());
  // For rocks the layout gives an area and a count, not places, so RockSpawner gets those numbers
  // and no rock is created here.
  if (parts.rock != nullptr && layout.rocks.count > 0) {
    GameObject* rocks = Child(root, "Rocks");
    auto* scatter = rocks->AddComponent<RockSpawner>();
    scatter->rockPrefab = parts.rock;
    scatter->areaSize = {layout.rocks.width, layout.rocks.depth};
    scatter->numberOfRocks = layout.rocks.count;
  }
  GameObject* props = Child(root, "Props");
  std::vector<GameObject*> built;
  for (const LayoutProp& p : layout.props) {
    const auto it = Registry<PropBuilder>().find(p.type);
    GameObject* prop = it != Registry<PropBuilder>().end() ? it->second(Ground(p.place), p.place.rotation) : nullptr;
    if (prop != nullptr) {
      prop->transform()->SetParent(props->transform(), true);
      AddMover(p, built, *prop);
    }
    // Null goes in too: the list has to keep one entry per prop in the layout, or the ride numbers
    // after a skipped prop would point at the wrong one.
    built.push_back(prop);
  }
}

}  // namespace game::content
