#pragma once
// GameObject: a named, tagged, layered object with a Transform and components.
//
// Residence. Every object lives in one of three places, decided by its root:
//   - the active scene (created by GameObject::Create, by a scene builder or by Instantiate);
//     destroyed when another scene (or the same one again) loads;
//   - the persistent set (DontDestroyOnLoad), kept across loads;
//   - the templates ("prefabs"): hierarchies built by content code with CreateTemplate, outside
//     every scene. Templates get no callbacks at all (no Awake, no Update), are never found by
//     lookups, and serve only as originals for Instantiate. A template is destroyed with the
//     scene that was active when it was created, unless it is marked DontDestroyOnLoad.
// A child joins its parent's residence. A "live" object is one in a scene or the persistent set.
//
// Activity: active in hierarchy = active itself and every ancestor active. Only live objects
// active in hierarchy run callbacks and are found by Find / FindGameObjectsWithTag.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

struct Scene;

enum class Residence : std::uint8_t { Scene, Persistent, Template };

class GameObject : public Object {
 public:
  static constexpr int kLayerCount = 32;

  /// A new root object in the active scene, active, at the origin.
  static GameObject* Create(std::string_view name = "GameObject");
  /// A new child of `parent` (local pose at the parent's origin), in the parent's residence.
  static GameObject* Create(std::string_view name, Transform* parent);
  /// A new root template object (see the residence notes above).
  static GameObject* CreateTemplate(std::string_view name);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer, 0 to 31.
  int layer() const { return layer_; }
  /// Out-of-range layers are refused with an error. Services get OnLayerChanged.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation gives every component of the subtree that became active Awake (first time) and
  /// OnEnable (enabled ones), parents before children; deactivation gives OnDisable and stops
  /// their sequences and delayed calls.
  void SetActive(bool active);

  /// Grows with every object made (copies and templates too) and is never reused: sorting by it
  /// lists objects in the order they were created.
  std::uint64_t creationOrder() const { return creationOrder_; }

  Residence residence() const { return residence_; }
  bool isTemplate() const { return residence_ == Residence::Template; }
  /// In a scene or the persistent set, and active in hierarchy: gets callbacks, found by lookups.
  bool isLive() const {
    return residence_ != Residence::Template && activeInHierarchy_ && !destroying_;
  }
  /// Destroy was requested (the object still exists until the frame's end).
  bool IsDestroyRequested() const { return destroyRequested_; }
  /// The scene it belongs to (the active scene's handle for scene objects); invalid for
  /// persistent objects and templates.
  const Scene& scene() const;

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  // ---- Components ----
  /// A new component of type T (default-constructed); Awake and OnEnable run inside this call
  /// on a live active object.
  template <class T>
  T* AddComponent();
  template <class T>
  T* GetComponent() const;
  /// On this object or its descendants, depth first (inactive ones only if asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// On this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// Every component, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the operation `name` on every component that lists it; returns how many did.
  int SendMessage(std::string_view name);

  // ---- Lookups (live, active objects only; templates never) ----
  /// The first active object with this name, in creation order; nullptr if none.
  static GameObject* Find(std::string_view name);
  /// The first active object with this tag; nullptr if none.
  static GameObject* FindWithTag(std::string_view tag);
  /// Every active object with this tag, in creation order.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  /// Same, into `out` (cleared first) so a per-frame caller allocates nothing.
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
  /// Number of active objects with this tag; no allocation (the win test runs it every frame).
  static int CountGameObjectsWithTag(std::string_view tag);
  /// Calls `visit` on every object in a scene or kept persistent, active or not (templates and
  /// objects already destroyed never), in creation order: the one order that is the same in
  /// every run of the same input, for state hashes and leak counts.
  static void ForEachSceneObject(const std::function<void(GameObject&)>& visit);
  /// Every object in the engine's table, templates included, not yet destroyed: what a leak
  /// between scene loads would make grow.
  static int LiveObjectCount();
  /// Those of them living in `residence`.
  static int LiveObjectCount(Residence residence);

 private:
  friend class Transform;
  friend struct EngineAccess;
  friend struct InstantiateAccess;
  GameObject(std::string_view name, Residence residence);
  Component* AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroying_ = false;     ///< inside its end-of-frame OnDisable/OnDestroy pass
  bool keepTemplate_ = false;   ///< a template root marked DontDestroyOnLoad
  Residence residence_ = Residence::Scene;
  std::size_t listIndex_ = 0;   ///< slot in the engine's object list
  std::uint64_t creationOrder_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- Instantiation and destruction ----

/// Deep-copies `original` and its whole subtree: names, tags, layers, activity, local poses, and
/// every component's visited fields (unvisited fields keep their defaults). A Ref that pointed
/// inside the original's subtree points to the matching copy; a Ref to anything else is kept.
/// The copy's root has no parent and the original's world pose; it lives in the active scene
/// (a template's copy is live). Awake and OnEnable run for the whole copy after it is complete.
GameObject* Instantiate(const GameObject& original);
/// As above, under `parent` (nullptr: a root) with the original's local pose.
GameObject* Instantiate(const GameObject& original, Transform* parent);
/// As above, at a world pose, under `parent` (nullptr: a root).
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
/// The same for an original held in a Ref or pointer: a missing original is reported with
/// Log::Error and gives nullptr.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
/// Copies the component's whole object and returns the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& originalComponent);

/// Destroys the object and its subtree at the end of this frame (OnDisable, then OnDestroy, then
/// freed; parents before children). Null is ignored; asking twice is harmless.
void Destroy(GameObject* object);
/// Destroys one component at the end of this frame.
void Destroy(Component* component);
/// Destroys after `delaySeconds` of scaled time (at the end of the frame it becomes due).
void Destroy(GameObject* object, float delaySeconds);
/// Destroys now, for tools and tests; not from inside callbacks of the object being destroyed.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
/// Keeps the object's hierarchy across scene loads. A non-root object is first moved to the root
/// (keeping its world pose, with a warning), since only whole hierarchies can survive a load.
void DontDestroyOnLoad(GameObject* object);

// ---- Template definitions ----

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
  return static_cast<T*>(AttachComponent(std::make_unique<T>(), ComponentTypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    if (T* found = GetComponent<T>()) return found;
  }
  for (const Transform* child : transform_.children()) {
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  for (const Transform* child : transform_.children()) {
    child->gameObject()->CollectInChildren(out, includeInactive);
  }
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}

namespace instantiate_detail {
/// The component of `copy` at the same place as `original` in `originalRoot`'s subtree.
Component* MatchingComponent(const GameObject& originalRoot, GameObject& copyRoot,
                             const Component& original);
}  // namespace instantiate_detail

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation,
               Transform* parent) {
  const GameObject& original = *originalComponent.gameObject();
  GameObject* copy = Instantiate(original, position, rotation, parent);
  return static_cast<T*>(instantiate_detail::MatchingComponent(original, *copy, originalComponent));
}

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& originalComponent) {
  const GameObject& original = *originalComponent.gameObject();
  GameObject* copy = Instantiate(original);
  return static_cast<T*>(instantiate_detail::MatchingComponent(original, *copy, originalComponent));
}

}  // namespace platform
