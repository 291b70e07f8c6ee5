// Object and component lifecycle: registration, activation, Awake/OnEnable/OnDisable
// bookkeeping and destruction.
#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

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
}

void EngineAccess::SyncComponent(Component& component) {
  Ref<Component> self = &component;
  if (component.destroyed_) return;
  GameObject& object = *component.gameObject_;
  if (object.isLive() && !component.awoken_) {
    component.awoken_ = true;
    component.Awake();
    if (!self || component.destroyed_) return;
  }
  const bool wanted = component.enabled_ && !component.destroying_ && object.isLive();
  if (wanted && !component.enableNotified_) {
    component.enableNotified_ = true;
    if (!component.started_ && !component.startQueued_) {
      component.startQueued_ = true;
      State().startQueue.emplace_back(&component);
    }
    component.OnEnable();
  } else if (!wanted && component.enableNotified_) {
    component.enableNotified_ = false;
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
  State().destroyObjects.emplace_back(&object);
}

void EngineAccess::RequestDestroy(Component& component) {
  if (component.destroyRequested_ || component.destroying_) return;
  component.destroyRequested_ = true;
  State().destroyComponents.emplace_back(&component);
}

namespace {
void DeleteSubtree(GameObject* object) {
  // Children first, so every object is freed without children still pointing at it.
  while (object->transform()->childCount() > 0) {
    DeleteSubtree(object->transform()->GetChild(object->transform()->childCount() - 1)->gameObject());
  }
  delete object;
}
}  // namespace

void EngineAccess::DestroyNow(GameObject& root) {
  Ref<GameObject> rootRef = &root;
  std::vector<GameObject*> subtree;
  std::vector<Ref<GameObject>> batch;
  // OnDisable/OnDestroy may add children to a dying object; those get their callbacks in a
  // further round. A bounded number of rounds keeps a pathological callback from looping.
  for (int round = 0; round < 8 && rootRef; ++round) {
    subtree.clear();
    CollectSubtree(root, subtree);
    batch.clear();
    for (GameObject* object : subtree) {
      if (!object->destroying_) batch.emplace_back(object);
    }
    if (batch.empty()) break;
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
  if (!rootRef) return;
  if (Transform* parent = root.transform()->parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), root.transform()));
    root.transform()->parent_ = nullptr;
  }
  DeleteSubtree(&root);
}

void EngineAccess::DestroyNow(Component& component) {
  if (component.destroying_ || component.destroyed_) return;
  Ref<Component> self = &component;
  component.destroying_ = true;
  SyncComponent(component);
  if (!self) return;
  if (component.awoken_) component.OnDestroy();
  if (!self) return;
  component.destroyed_ = true;
  GameObject& owner = *component.gameObject_;
  ForgetComponent(component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
}

void EngineAccess::ForgetComponent(Component& component) {
  StopSequences(component);
  CancelInvokes(component);
  EngineState& state = State();
  if (component.listIndex_ < state.components.size() &&
      state.components[component.listIndex_] == &component) {
    state.components[component.listIndex_] = nullptr;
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
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->listIndex_ = i;
    state.componentsDirty = false;
  }
}

}  // namespace platform
