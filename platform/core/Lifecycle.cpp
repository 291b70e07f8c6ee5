// Object and component lifecycle: registration, activation, Awake/OnEnable/OnDisable
// bookkeeping and destruction.
#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform()->children()) CollectSubtree(*child->gameObject(), out);
}

void EngineAccess::RegisterObject(GameObject& object) {
  EngineState& state = State();
  object.listIndex_ = state.objects.size();
  state.objects.push_back(&object);
}

void EngineAccess::RegisterComponent(Component& component) {
  EngineState& state = State();
  component.listIndex_ = state.components.size();
  state.components.push_back(&component);
  state.componentsEnabled.push_back(0);
}


// Keeps the frame passes' copy of the component's enableNotified_.
void EngineAccess::NoteEnabled(Component& component) {
  EngineState& state = State();
  const std::size_t index = component.listIndex_;
  if (index < state.components.size() && state.components[index] == &component)
    state.componentsEnabled[index] = component.enableNotified_ ? 1 : 0;
}

void EngineAccess::SyncComponent(Component& component) {
  Ref<Component> self = &component;
  if (component.destroyed_) return;
  GameObject& object = *component.gameObject_;
  // A pending destroy lets nothing new start; what has started is ended by the destroy itself.
  if (object.isLive() && !component.awoken_ && !component.IsDestroyRequested()) {
    component.awoken_ = true;
    component.Awake();
    if (!self || component.destroyed_) return;
  }
  const bool wanted = component.enabled_ && !component.destroying_ && object.isLive();
  if (wanted && !component.enableNotified_ && !component.IsDestroyRequested()) {
    component.enableNotified_ = true;
    NoteEnabled(component);
    if (!component.started_ && !component.startQueued_) {
      component.startQueued_ = true;
      State().startQueue.emplace_back(&component);
    }
    component.OnEnable();
  } else if (!wanted && component.enableNotified_) {
    component.enableNotified_ = false;
    NoteEnabled(component);
    component.OnDisable();
    if (!self) return;
    // A component that is not running has no sequences and no delayed calls: they are
    // stopped, not paused.
    StopSequences(component);
    CancelInvokes(component);
  }
}

void EngineAccess::RefreshSubtree(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* object : subtree) {
    const Transform* parent = object->transform()->parent();
    object->activeInHierarchy_ =
        object->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  }
  // Callbacks may change anything, including destroying objects of this subtree, so each
  // object is reached through a Ref and each component re-checked.
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (const Ref<GameObject>& ref : refs) {
    for (std::size_t i = 0; ref && i < ref->components_.size(); ++i) {
      SyncComponent(*ref->components_[i]);
    }
  }
}

void EngineAccess::SetResidence(GameObject& root, Residence residence) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* object : subtree) object->residence_ = residence;
}

void EngineAccess::RequestDestroy(GameObject& object) {
  if (object.destroyRequested_ || object.destroying_) return;
  object.destroyRequested_ = true;
  ++destroysRequested;
  State().destroyObjects.emplace_back(&object);
}

void EngineAccess::RequestDestroy(Component& component) {
  if (component.destroyRequested_ || component.destroying_) return;
  component.destroyRequested_ = true;
  ++destroysRequested;
  State().destroyComponents.emplace_back(&component);
}

namespace {
// OnDestroy may add children to a dying object, and a destroy pass may be asked for more
// destruction; the rounds that catch those are bounded so that a pathological callback cannot
// loop for ever.
constexpr int kMaxDestroyRounds = 8;

void DeleteSubtree(GameObject* object) {
  // Children first, so every object is freed without children still pointing at it.
  while (object->transform()->childCount() > 0) {
    DeleteSubtree(object->transform()->GetChild(object->transform()->childCount() - 1)->gameObject());
  }
  delete object;
}
}  // namespace

bool EngineAccess::RunDestroyCallbacks(GameObject& root) {
  Ref<GameObject> rootRef = &root;
  std::vector<GameObject*> subtree;
  std::vector<Ref<GameObject>> batch;
  bool ran = false;
  for (int round = 0; round < kMaxDestroyRounds && rootRef; ++round) {
    subtree.clear();
    CollectSubtree(root, subtree);
    batch.clear();
    for (GameObject* object : subtree) {
      if (!object->destroying_) batch.emplace_back(object);
    }
    if (batch.empty()) break;
    ran = true;
    for (const Ref<GameObject>& ref : batch) ref->destroying_ = true;
    for (const Ref<GameObject>& ref : batch) {
      for (std::size_t i = 0; ref && i < ref->components_.size(); ++i) {
        SyncComponent(*ref->components_[i]);
      }
    }
    for (const Ref<GameObject>& ref : batch) {
      for (std::size_t i = 0; ref && i < ref->components_.size(); ++i) {
        Component& component = *ref->components_[i];
        if (component.destroyed_) continue;
        Ref<Component> self = &component;
        if (component.awoken_) component.OnDestroy();
        if (self) component.destroyed_ = true;
      }
    }
  }
  return ran;
}

void EngineAccess::FreeDestroyed(GameObject& root) {
  if (Transform* parent = root.transform()->parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), root.transform()));
    root.transform()->parent_ = nullptr;
  }
  DeleteSubtree(&root);
}

void EngineAccess::DestroyNow(GameObject& root) {
  Ref<GameObject> rootRef = &root;
  RunDestroyCallbacks(root);
  if (rootRef) FreeDestroyed(root);
}

bool EngineAccess::RunDestroyCallbacks(Component& component) {
  if (component.destroying_ || component.destroyed_) return false;
  Ref<Component> self = &component;
  component.destroying_ = true;
  SyncComponent(component);
  if (!self) return true;
  if (component.awoken_) component.OnDestroy();
  if (self) component.destroyed_ = true;
  return true;
}

void EngineAccess::FreeDestroyed(Component& component) {
  GameObject& owner = *component.gameObject_;
  ForgetComponent(component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
}

void EngineAccess::DestroyNow(Component& component) {
  Ref<Component> self = &component;
  if (RunDestroyCallbacks(component) && self && component.destroyed_) FreeDestroyed(component);
}

// Every OnDisable and OnDestroy of the pass runs before anything is freed, so objects destroyed
// together still see each other in their OnDestroy. What an OnDestroy destroys joins this pass.
void EngineAccess::ProcessDestroys() {
  EngineState& state = State();
  auto& delayed = state.delayedDestroys;
  for (std::size_t i = 0; i < delayed.size(); ++i) {
    if (Time::timeAsDouble < delayed[i].due) continue;
    if (GameObject* object = delayed[i].object.Get()) RequestDestroy(*object);
    delayed[i].object = nullptr;
  }
  delayed.erase(std::remove_if(delayed.begin(), delayed.end(),
                               [](const DelayedDestroy& d) { return d.object.id().IsNone(); }),
                delayed.end());
  if (state.destroyComponents.empty() && state.destroyObjects.empty()) {
    destroysRequested = 0;
    return;
  }
  // By index, since callbacks append; another sweep catches children given to a dying object
  // after its callbacks ran.
  for (int sweep = 0; sweep < kMaxDestroyRounds; ++sweep) {
    bool ran = false;
    for (std::size_t i = 0; i < state.destroyComponents.size(); ++i) {
      if (Component* c = state.destroyComponents[i].Get()) ran |= RunDestroyCallbacks(*c);
    }
    for (std::size_t i = 0; i < state.destroyObjects.size(); ++i) {
      if (GameObject* o = state.destroyObjects[i].Get()) ran |= RunDestroyCallbacks(*o);
    }
    if (!ran) break;
  }
  for (const Ref<Component>& ref : state.destroyComponents) {
    if (Component* c = ref.Get(); c && c->destroyed_) FreeDestroyed(*c);
  }
  for (const Ref<GameObject>& ref : state.destroyObjects) {
    if (GameObject* o = ref.Get()) FreeDestroyed(*o);
  }
  state.destroyComponents.clear();
  state.destroyObjects.clear();
  destroysRequested = 0;
}

// An object made by an OnDestroy during the unload belongs to the scene being unloaded and goes
// with it (unless it was marked persistent); everything is freed once every OnDestroy has run.
void EngineAccess::UnloadActiveScene() {
  std::vector<Ref<GameObject>> doomed;
  // Roots that go with the scene and have not had their destroy callbacks yet.
  const auto collectRoots = [&doomed] {
    for (GameObject* object : State().objects) {
      if (!object || object->transform()->parent() || object->destroying_) continue;
      const bool kept = object->residence_ == Residence::Persistent ||
                        (object->residence_ == Residence::Template && object->keepTemplate_);
      if (!kept) doomed.emplace_back(object);
    }
  };
  for (int sweep = 0;; ++sweep) {
    if (sweep == kMaxDestroyRounds) {
      Log::Error("scene unload: OnDestroy callbacks kept creating objects; the last ones stay");
      break;
    }
    collectRoots();
    bool ran = false;
    for (std::size_t i = 0; i < doomed.size(); ++i) {
      if (GameObject* object = doomed[i].Get()) ran |= RunDestroyCallbacks(*object);
    }
    if (!ran) break;
  }
  for (const Ref<GameObject>& root : doomed) {
    if (GameObject* object = root.Get()) FreeDestroyed(*object);
  }
}

void EngineAccess::ForgetComponent(Component& component) {
  StopSequences(component);
  CancelInvokes(component);
  EngineState& state = State();
  if (component.listIndex_ < state.components.size() &&
      state.components[component.listIndex_] == &component) {
    state.components[component.listIndex_] = nullptr;
    state.componentsEnabled[component.listIndex_] = 0;
    state.componentsDirty = true;
  }
}

void EngineAccess::CompactLists() {
  EngineState& state = State();
  if (state.objectsDirty) {
    auto& objects = state.objects;
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->listIndex_ = i;
    state.objectsDirty = false;
  }
  if (state.componentsDirty) {
    auto& components = state.components;
    components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
    state.componentsEnabled.resize(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
      components[i]->listIndex_ = i;
      state.componentsEnabled[i] = components[i]->enableNotified_ ? 1 : 0;
    }
    state.componentsDirty = false;
  }
}

}  // namespace platform
