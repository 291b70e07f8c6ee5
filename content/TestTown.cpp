#include "content/TestTown.h"

#include "content/AimRig.h"
#include "content/Barrels.h"
#include "content/Buildings.h"
#include "content/Effects.h"
#include "content/Scenes.h"
#include "content/Soldiers.h"
#include "content/Tanks.h"
#include "platform/core/GameObject.h"

namespace game::content {

using namespace platform;

namespace {

struct Placed {
  float x, z, yaw;
};

struct BuildingPlace {
  BuildingType type;
  Placed at;
  int colour;
};

// Low houses and sheds in front, so the launcher sees over them into the street; tall blocks and
// towers behind.
const BuildingPlace kBuildings[] = {
    {BuildingType::House, {-36, 50, 0}, 0}, {BuildingType::Shed, {-16, 52, 0}, 1},
    {BuildingType::House, {16, 50, 0}, 2},  {BuildingType::Shed, {36, 52, 0}, 0},
    {BuildingType::Flats, {-28, 86, 0}, 0}, {BuildingType::Tower, {-6, 88, 0}, 1},
    {BuildingType::Flats, {18, 86, 0}, 2},  {BuildingType::Tower, {40, 88, 0}, 0},
};
// Three groups on the open ground in front of the buildings, facing the launcher.
const Placed kSoldiers[] = {
    {-27, 40, 10}, {-24, 42.5f, -15}, {-21, 40.5f, 5},                      // left, before the gap
    {-2, 44, 0},   {1, 46, 20},       {4, 43.5f, -10},  {6.5f, 47, 15},      // middle
    {24, 40, -20}, {27, 42, 0},       {29.5f, 39.5f, 10},                   // right
};
// Beside the middle group: each barrel's blast of 7 reaches the next.
const Placed kBarrels[] = {{-5, 47.5f, 0}, {-1.5f, 49.5f, 30}, {2.5f, 50, 60}};
const Placed kTank{0, 70, 180};  // in the street, facing the launcher

Vector3 Ground(const Placed& p) { return {p.x, kGroundHeight, p.z}; }
Quaternion Yaw(const Placed& p) { return Euler({0.0f, p.yaw, 0.0f}); }

}  // namespace

void BuildTestTown() {
  GameObject* coin = BuildCoinTemplate();
  GameObject* barrelCrack = BuildFloorCrackTemplate(4.0f);
  GameObject* town = GameObject::Create("TestTown");
  for (const BuildingPlace& b : kBuildings) {
    GameObject* building = BuildBuilding(b.type, Ground(b.at), b.at.yaw, b.colour);
    building->transform()->SetParent(town->transform(), true);
  }
  GameObject* soldier = BuildSoldierTemplate(coin);
  for (const Placed& p : kSoldiers) Instantiate(*soldier, Ground(p), Yaw(p));
  GameObject* barrel = BuildBarrelTemplate(barrelCrack);
  for (const Placed& p : kBarrels) Instantiate(*barrel, Ground(p), Yaw(p));
  Instantiate(*BuildTankTemplate(coin), Ground(kTank), Yaw(kTank));
}

void BuildGameSceneWithTown() {
  BuildGameScene();
  BuildTestTown();
}

}  // namespace game::content
