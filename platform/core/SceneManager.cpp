/*
 * Keeps the registered scenes in the engine state, sorted by build index, and swaps the active
 * one. A normal request only records an index; RunPendingLoad later takes it up and passes the
 * scene to LoadNow, which LoadSceneImmediate reaches directly. Both hand LoadNow a copy of the
 * entry, because a builder may change the list it came from.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
const RegisteredScene* FindScene(int buildIndex) {
  for (const RegisteredScene& scene : State().scenes) {
    if (scene.buildIndex == buildIndex) return &scene;
  }
  return nullptr;
}
}  // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
  auto& scenes = State().scenes;
  for (RegisteredScene& scene : scenes) {
    // Replacing in place keeps the order, since the index is unchanged; only a new entry needs the
    // sort below.
    if (scene.buildIndex == buildIndex) {
      scene.name = std::move(name);
      scene.builder = std::move(builder);
      return;
    }
  }
  scenes.push_back({buildIndex, std::move(name), std::move(builder)});
  std::sort(scenes.begin(), scenes.end(),
            [](const RegisteredScene& a, const RegisteredScene& b) { return a.buildIndex < b.buildIndex; });
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!FindScene(buildIndex)) {
    Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  EngineState& state = State();
  // There is one slot, so a later request overwrites an earlier one: asking for 1 and then 0 loads
  // only 0.
  state.pendingLoad = buildIndex;
  state.loadPending = true;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  // If two scenes share a name, the one with the lowest build index is found first.
  for (const RegisteredScene& scene : State().scenes) {
    if (scene.name == name) return LoadScene(scene.buildIndex);
  }
  Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
  return false;
}

bool SceneManager::LoadSceneImmediate(int buildIndex) {
  const RegisteredScene* scene = FindScene(buildIndex);
  if (!scene) {
    Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  // Drops any earlier request, which would otherwise replace this scene later. It happens before
  // the builder runs, so a request made by the builder survives.
  State().loadPending = false;
  // The builder may register scenes and move the vector; run from a copy.
  const RegisteredScene copy = *scene;
  EngineAccess::LoadNow(copy);
  EngineAccess::CompactLists();
  return true;
}

const Scene& SceneManager::GetActiveScene() { return State().activeScene; }

std::vector<GameObject*> SceneManager::GetRootGameObjects(bool includePersistent) {
  std::vector<GameObject*> roots;
  const auto collect = [&roots](Residence residence) {
    for (GameObject* object : State().objects) {
      if (object != nullptr && object->residence() == residence && object->transform()->parent() == nullptr)
        roots.push_back(object);
    }
  };
  collect(Residence::Scene);
  if (includePersistent) collect(Residence::Persistent);
  return roots;
}
bool SceneManager::IsLoadPending() { return State().loadPending; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(State().scenes.size()); }
bool SceneManager::IsRegistered(int buildIndex) { return FindScene(buildIndex) != nullptr; }

void EngineAccess::RunPendingLoad() {
  EngineState& state = State();
  if (!state.loadPending) return;
  // Cleared before loading, so that a LoadScene call from the builder or a service callback stays
  // pending for the next run.
  state.loadPending = false;
  const RegisteredScene* scene = FindScene(state.pendingLoad);
  if (!scene) return;
  const RegisteredScene copy = *scene;
  LoadNow(copy);
}

void EngineAccess::LoadNow(const RegisteredScene& scene) {
  EngineState& state = State();
  UnloadActiveScene();
  const Scene unloaded = state.activeScene;
  // The size is read again on each round, so a service added during a callback is reached too.
  for (std::size_t i = 0; i < state.services.size(); ++i) {
    state.services[i]->OnSceneUnloaded(unloaded);
  }
  // Set before the builder runs, so the builder already sees the new scene as active.
  state.activeScene = Scene{state.nextSceneHandle++, scene.buildIndex, scene.name};
  if (scene.builder) scene.builder();
  for (std::size_t i = 0; i < state.services.size(); ++i) {
    state.services[i]->OnSceneLoaded(state.activeScene);
  }
}

void EngineAccess::ResetScenes() {
  EngineState& state = State();
  state.scenes.clear();
  // The handle counts on instead of restarting, so a handle kept from before the reset does not
  // match the new scene.
  state.activeScene = Scene{state.nextSceneHandle++, -1, ""};
  state.pendingLoad = -1;
  state.loadPending = false;
}

}  // namespace platform
