#include "content/Scenes.h"

#include "content/TestTown.h"
#include "platform/core/SceneManager.h"

namespace game::content {

void RegisterScenes() {
  platform::SceneManager::RegisterScene(kBootSceneIndex, "Boot", &BuildBootScene);
  platform::SceneManager::RegisterScene(kGameSceneIndex, "Game", &BuildGameSceneWithTown);
}

}  // namespace game::content
