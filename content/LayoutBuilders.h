#pragma once
// What a layout's names stand for: a registry of builders by name. A building entry's "type"
// and a prop entry's "type" name a builder here; soldiers, tanks and barrels are copies of the
// scene's templates (LayoutParts). New building or prop kinds plug in with one Register call.
//
// BuildLayoutContent puts a layout's whole content under `root` (a live object): buildings, the
// soldier groups (walking ones with a NavMeshAgent each and a NavAgentController on the group),
// the "NavPoints" waypoints, tanks, barrels, the rock scatter and the props with their movers.

#include <string>

#include "content/LayoutFile.h"
#include "platform/core/GameObject.h"

namespace game::content {

/// The templates a layout copies, made once per scene.
struct LayoutParts {
  platform::GameObject* soldier = nullptr;
  platform::GameObject* barrel = nullptr;
  platform::GameObject* tank = nullptr;
  platform::GameObject* rock = nullptr;
};

/// Builds one building standing at `at` (ground height included), turned `yaw` degrees,
/// `storeys` high (0: the type's usual height).
using BuildingBuilder = platform::GameObject* (*)(const platform::Vector3& at, float yaw, int colour, int storeys);
/// Builds one prop at `at`, turned `yaw` degrees.
using PropBuilder = platform::GameObject* (*)(const platform::Vector3& at, float yaw);

/// How many storeys a building type may have, least and most (both 1 for a one-height type).
struct BuildingStoreys {
  int least = 1, most = 1;
};

void RegisterBuildingBuilder(const std::string& name, BuildingBuilder builder, BuildingStoreys storeys = {});
void RegisterPropBuilder(const std::string& name, PropBuilder builder);
bool IsBuildingType(const std::string& name);
/// The storeys a registered building type allows ({1, 1} for an unknown name).
BuildingStoreys StoreysOf(const std::string& name);
bool IsPropType(const std::string& name);
/// The registered names, comma separated, for messages.
std::string BuildingTypeNames();
std::string PropTypeNames();

void BuildLayoutContent(const LayoutData& layout, const LayoutParts& parts, platform::GameObject& root);

}  // namespace game::content
