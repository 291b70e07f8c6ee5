#pragma once
// Internal to platform/core: the engine's shared state and the operations the core's own files
// call on each other. Not part of the public API; other folders must not include it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Sequence.h"

namespace platform {

struct ScheduledSequence {
  Component* owner = nullptr;  ///< nullptr once the entry is finished or stopped
  std::string name;
  Sequence::Handle handle;     ///< the outermost coroutine; nested ones hang off its promise
  bool running = false;        ///< inside resume(): it cannot be destroyed until it suspends
  bool stopRequested = false;
};

struct ScheduledInvoke {
  Component* owner = nullptr;  ///< nullptr once done or cancelled
  std::string operation;
  double due = 0.0;            ///< scaled time
  std::int64_t frame = 0;      ///< frame it was scheduled in (never called in that frame's pass)
  float repeat = 0.0f;
  bool repeating = false;
};

struct DelayedDestroy {
  Ref<GameObject> object;
  double due = 0.0;
};

struct RegisteredScene {
  int buildIndex = 0;
  std::string name;
  SceneManager::Builder builder;
};

struct EngineState {
  std::vector<GameObject*> objects;     ///< owning; creation order; null slots compacted later
  std::vector<Component*> components;   ///< creation order; null slots compacted later
  /// By the same index: 1 while the component has had OnEnable without OnDisable. Frame passes
  /// read it before the component itself, so the many components of inactive objects (a town's
  /// hidden building pieces) cost them no visit.
  std::vector<std::uint8_t> componentsEnabled;
  bool objectsDirty = false;
  bool componentsDirty = false;

  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<GameObject>> destroyObjects;
  std::vector<Ref<Component>> destroyComponents;
  std::vector<DelayedDestroy> delayedDestroys;

  std::vector<ScheduledSequence> sequences;
  std::vector<ScheduledInvoke> invokes;

  std::vector<std::unique_ptr<EngineService>> services;
  std::vector<EngineService*> servicesToRemove;

  std::vector<RegisteredScene> scenes;
  Scene activeScene{1, -1, ""};
  int nextSceneHandle = 2;
  int pendingLoad = -1;
  bool loadPending = false;

  FramePhase phase = FramePhase::Idle;
  double fixedAccumulator = 0.0;
  std::int64_t fixedStepsDone = 0;
};

EngineState& State();

struct EngineAccess {
  /// Destroy requests since the last end-of-frame pass finished; never 0 while one is pending
  /// (a stale count after Engine::Reset only costs a parent walk until the next pass).
  static inline std::size_t destroysRequested = 0;

  // Objects and components.
  static void RegisterObject(GameObject& object);
  static void RegisterComponent(Component& component);
  /// Brings the component's Awake/OnEnable/OnDisable state in line with whether it is active and
  /// enabled now (idempotent, so it is safe after callbacks changed anything).
  static void NoteEnabled(Component& component);
  static void SyncComponent(Component& component);
  /// Recomputes activity and residence of `root`'s subtree, then syncs every component in it.
  static void RefreshSubtree(GameObject& root);
  static void SetResidence(GameObject& root, Residence residence);
  /// Immediate destruction of an object with its subtree, or of one component: the callbacks,
  /// then the memory.
  static void DestroyNow(GameObject& object);
  static void DestroyNow(Component& component);
  /// The first half of a destruction: OnDisable and OnDestroy for whatever of the subtree (or
  /// the component) has not had them; true when anything was new. Refs stay valid.
  static bool RunDestroyCallbacks(GameObject& root);
  static bool RunDestroyCallbacks(Component& component);
  /// The second half: unhooks and frees what RunDestroyCallbacks ended.
  static void FreeDestroyed(GameObject& root);
  static void FreeDestroyed(Component& component);
  static void CompactLists();
  static void RequestDestroy(GameObject& object);
  static void RequestDestroy(Component& component);
  static void KeepTemplateOnLoad(GameObject& root) { root.keepTemplate_ = true; }
  /// Unhooks a component that is about to be freed from every engine list.
  static void ForgetComponent(Component& component);

  // Frame passes.
  static bool IsStarted(const Component& component) { return component.started_; }
  static void RunStartPass();
  /// Step 7's destruction: everything asked for this frame, as one pass.
  static void ProcessDestroys();
  /// Destroys every object that is neither persistent nor a kept template, as one pass.
  static void UnloadActiveScene();
  static void DestroyEverything();

  // Scheduler.
  static void StopSequences(Component& owner);
  static void CancelInvokes(Component& owner);
  static void ResumeFixedStepSequences();
  static void RunSequencesAndInvokes();
  static void ClearScheduler();

  // Scenes.
  static void RunPendingLoad();
  static void LoadNow(const RegisteredScene& scene);
  static void ResetScenes();
};

/// Every object of `root`'s subtree, parents before children.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);

}  // namespace platform
