#pragma once
// Component: the base of every behaviour. A component is created with
// `gameObject->AddComponent<T>()`, owned by its object, and driven by the engine's callbacks.
// Every component is a behaviour here (it has `enabled`); `Behaviour` is the same type.
//
// Callback order and contract (the engine's, tested):
//
//   Awake            once, when the object is first active in a live scene: inside AddComponent
//                    (before the caller can set fields), or after a whole template copy has been
//                    made by Instantiate (fields already copied), or when an inactive object is
//                    first activated. Called even if the component is disabled. May create,
//                    destroy, activate anything; may not assume other objects have had Awake.
//   OnEnable         right after Awake, and every time the component becomes active and enabled
//                    again (SetEnabled(true), SetActive(true) on it or an ancestor, reparenting
//                    under an active parent). Physics and other services register here.
//   Start            once, before the first FixedUpdate / Update of the component: in step 3 of
//                    the first frame that begins after it became active and enabled, so a caller
//                    that created it (even during Update) sets its fields first. Not called for a
//                    component destroyed, asked to be destroyed or disabled before then (it is
//                    called once it is enabled again).
//   FixedUpdate      every fixed step (0.02 s of scaled time; none while the time scale is 0).
//   Update           every frame, after Start.
//   LateUpdate       every frame after every Update and the timed sequences.
//   OnDisable        when the component stops being active and enabled (SetEnabled(false),
//                    SetActive(false) on it or an ancestor, destruction). Its timed sequences and
//                    delayed calls are stopped right after it.
//   OnDestroy        when the object or the component is destroyed, after OnDisable; only for a
//                    component that had Awake. Objects and components stay valid (their Refs
//                    test true) until every OnDestroy of that end-of-frame pass (or scene unload)
//                    returned.
//
// A pending destroy (Destroy asked for the component, its object or an ancestor) stops every
// later callback of the component but OnDisable and OnDestroy: no Awake or OnEnable if it has
// not had them yet, no Start, no per-frame, physics or pause callback, no sequence step and no
// delayed call. An object that destroys itself in Awake therefore runs nothing else but its
// OnDestroy, and the components added to it afterwards never wake.
//   OnCollisionEnter / OnTriggerEnter / OnTriggerStay / OnTriggerExit
//                    from the physics service after each physics step (step 2), on the
//                    components of both objects; `Collision` and `Collider` are physics types.
//   OnApplicationPause(paused)   Engine::SendApplicationPause, on every active, enabled component.
//   OnAnimatorIK(layer)          the animation service's IK pass (step 5).
//   OnValidate       a field was edited in the developer inspector.
//
// Only active and enabled components on live objects (not templates) receive per-frame
// callbacks. Changes made inside callbacks apply at once, except destruction (Destroy is deferred
// to the frame's end) and scene loads (the frame's end). Objects and components created inside a
// callback get Awake and OnEnable at once, Start at the next Start pass, and no Update in the
// frame they were created in if that frame's Update pass is already running.
//
// Reflection: override Visit to list fields and operations (see Reflection.h). Derived classes
// of a component that has its own Visit call the base Visit first.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Component;
// Defined by the physics service (platform/physics).
class Collision;
class Collider;

/// What the engine needs to make another component of a concrete type (for Instantiate).
struct ComponentType {
  const std::type_info* type;
  std::unique_ptr<Component> (*create)();
};

template <class T>
const ComponentType& ComponentTypeOf() {
  static const ComponentType type{&typeid(T), []() -> std::unique_ptr<Component> {
                                    return std::make_unique<T>();
                                  }};
  return type;
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// The object's name and tag.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enabling calls OnEnable (and queues Start once) when the object is active; disabling calls
  /// OnDisable and stops the component's sequences and delayed calls.
  void SetEnabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy of a live scene, neither destroyed
  /// nor waiting for the end-of-frame destruction it was asked for: only such a component gets
  /// callbacks (besides its OnDisable and OnDestroy).
  bool isActiveAndEnabled() const;
  /// Destroy was requested for the component or its object (it still exists until frame end).
  bool IsDestroyRequested() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

  // ---- Reflection ----
  virtual void Visit(Visitor& /*v*/) {}
  /// Calls the operation listed under `name`; false (and nothing called) when there is none.
  bool CallOperation(std::string_view name);
  bool HasOperation(std::string_view name);
  /// The concrete class name, for the inspector and messages (e.g. "game::GameManager").
  std::string TypeName() const;
  const ComponentType& type() const { return *type_; }

  // ---- Timed sequences ----
  /// Runs `sequence` at once up to its first wait, then from the scheduler, under `name`.
  /// On a component that is not active and enabled nothing runs (a warning is logged), as a
  /// deactivated object has no sequences.
  void StartSequence(std::string_view name, Sequence sequence);
  /// Stops every running instance of `name` on this component.
  void StopSequence(std::string_view name);
  void StopAllSequences();
  /// Running instances of `name` on this component.
  int RunningSequenceCount(std::string_view name) const;

  // ---- Delayed calls by operation name (same scheduler, scaled time) ----
  /// Calls the operation `operation` after `delaySeconds` of scaled time (at step 4). A name
  /// with no operation is reported with a warning when it is due.
  void Invoke(std::string_view operation, float delaySeconds);
  /// Same, then again every `repeatSeconds` (a period of 0 or less calls it once per frame).
  void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view operation) const;

  // Awaitables by their short names, so member sequences of game namespaces can say
  // `co_await Wait(2.5f);` without qualification.
  static sequence_detail::TimedAwaiter Wait(float seconds) { return platform::Wait(seconds); }
  static sequence_detail::TimedAwaiter WaitUnscaled(float seconds) {
    return platform::WaitUnscaled(seconds);
  }
  static sequence_detail::FrameAwaiter NextFrame() { return platform::NextFrame(); }
  static sequence_detail::FrameAwaiter NextFixedStep() { return platform::NextFixedStep(); }
  static sequence_detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
    return platform::WaitUntil(std::move(predicate));
  }

  // ---- Callbacks (all empty by default) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnAnimatorIK(int /*layerIndex*/) {}
  virtual void OnValidate() {}

 private:
  friend class GameObject;
  friend struct EngineAccess;
  friend struct InstantiateAccess;

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableNotified_ = false;  ///< OnEnable called without a matching OnDisable
  bool destroyRequested_ = false;
  bool destroying_ = false;  ///< inside its end-of-frame OnDisable/OnDestroy pass
  bool destroyed_ = false;   ///< OnDestroy called
  std::size_t listIndex_ = 0;  ///< slot in the engine's component list
};

/// Every component has `enabled`, so the engine's Behaviour and Component are one type.
using Behaviour = Component;

}  // namespace platform

#include "platform/core/GameObject.h"
