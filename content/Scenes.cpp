/*
 * Ties each build index to its builder; the game index gets BuildGameSceneWithLevels, not the
 * plain BuildGameScene.
 */
#include "content/Scenes.h"

#include "content/LevelScene.h"
#include "platform/core/SceneManager.h"

namespace game::content {

void RegisterScenes() {
  platform::SceneManager::RegisterScene(kBootSceneIndex, "Boot", &BuildBootScene);
  platform::SceneManager::RegisterScene(kGameSceneIndex, "Game", &BuildGameSceneWithLevels);
}

}  // namespace game::content
