#pragma once
// The game scene with its levels: the 42 stage templates read from the layout files, the six
// world terrains and the SpawnManager that picks the stage from the persisted keys. A layout
// file with a problem is reported (one error per problem, naming file, field and value) and its
// stage has no template: that level then starts without a town.

#include <string>

#include "platform/core/GameObject.h"

namespace game::content {

/// Adds the levels to the game scene being built (after BuildGameScene). `levelsDirectory`
/// empty: the shipped folder.
void BuildLevels(const std::string& levelsDirectory = {});
/// The game scene with its levels, as the scene manager builds it for every level.
void BuildGameSceneWithLevels();

}  // namespace game::content
