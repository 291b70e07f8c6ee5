#pragma once
// The hook through which engine services (physics, rendering, input, audio, animation, UI, store
// flush) take part in the frame. A service derives from EngineService, overrides the hooks it
// needs and is registered with Engine::AddService. Hooks run in registration order at these
// points of the frame (see Engine.h for the whole order):
//
//   1  PollInput
//   2  per fixed step: FixedUpdate of every behaviour, then FixedStep(dt) of every service (the
//      physics step), then AfterFixedStep (collision and trigger callbacks), then sequences
//      waiting for NextFixedStep resume
//   3  EarlyUpdate (before Start and Update: e.g. UI pointer dispatch), Start, Update
//   4  sequences and delayed calls
//   5  LateUpdate of every behaviour, then LateUpdate of services (animation, IK pass)
//   6  Render
//   7  deferred destruction, then a pending scene load (OnSceneUnloaded, then OnSceneLoaded after
//      the builder ran), then EndOfFrame
//
// Lifecycle of components is visible to the components themselves (OnEnable, OnDisable,
// OnDestroy); a physics Rigidbody registers with the world in OnEnable. What components cannot
// see is reported here: a layer change, a scene change, the app pausing.

namespace platform {

class GameObject;
struct Scene;

class EngineService {
 public:
  virtual ~EngineService() = default;

  virtual void PollInput() {}
  /// One fixed step of `dt` scaled seconds (the physics step).
  virtual void FixedStep(float /*dt*/) {}
  /// After every service's FixedStep of the same step: dispatch collision and trigger callbacks.
  virtual void AfterFixedStep() {}
  virtual void EarlyUpdate() {}
  virtual void LateUpdate() {}
  virtual void Render() {}
  virtual void EndOfFrame() {}

  /// All objects of the old scene have been destroyed (persistent ones stay).
  virtual void OnSceneUnloaded(const Scene& /*scene*/) {}
  /// The new scene's builder has run; its objects exist and had Awake and OnEnable.
  virtual void OnSceneLoaded(const Scene& /*scene*/) {}
  /// Engine::SendApplicationPause: after every active component got OnApplicationPause.
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// `object`'s layer changed from `oldLayer` to its current layer (SetLayer).
  virtual void OnLayerChanged(GameObject& /*object*/, int /*oldLayer*/) {}
};

}  // namespace platform
