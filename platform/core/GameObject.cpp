/*
 * Creates scene objects and templates, enters them in the engine's shared object table and answers
 * lookups by walking that table. The constructor takes the creation number and RegisterObject the
 * table slot; the destructor only nulls the slot, so the walks test entries for null until
 * CompactLists closes the gaps. Activation and destruction go through EngineAccess, which queues
 * Destroy for ProcessDestroys and carries out DestroyImmediate at once.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
const Scene kNoScene{};
std::uint64_t nextCreationOrder = 1;
}  // namespace

GameObject::GameObject(std::string_view name, Residence residence)
    : name_(name), residence_(residence), creationOrder_(nextCreationOrder++), transform_(this) {}

GameObject* GameObject::Create(std::string_view name) {
  auto* object = new GameObject(name, Residence::Scene);
  EngineAccess::RegisterObject(*object);
  return object;
}

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
  if (!parent) return Create(name);
  auto* object = new GameObject(name, parent->gameObject()->residence());
  EngineAccess::RegisterObject(*object);
  object->transform_.parent_ = parent;
  parent->children_.push_back(&object->transform_);
  // activeSelf_ starts true, so the parent's flag alone decides. No RefreshSubtree is needed, as
  // the new object has no components or children yet.
  object->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  return object;
}

GameObject* GameObject::CreateTemplate(std::string_view name) {
  auto* object = new GameObject(name, Residence::Template);
  EngineAccess::RegisterObject(*object);
  return object;
}

GameObject::~GameObject() {
  // Must come before the clear: ForgetComponent still reads each component to stop its sequences
  // and empty its table slot.
  for (auto& component : components_) EngineAccess::ForgetComponent(*component);
  components_.clear();
  if (transform_.parent_) {
    auto& siblings = transform_.parent_->children_;
    // DeleteSubtree loops until childCount is 0, so each dying child has to take itself out of its
    // parent's list here.
    siblings.erase(std::find(siblings.begin(), siblings.end(), &transform_));
  }
  // Children are freed before their parent; any left over become roots rather than dangle.
  for (Transform* child : transform_.children_) child->parent_ = nullptr;
  EngineState& state = State();
  if (listIndex_ < state.objects.size() && state.objects[listIndex_] == this) {
    // Nulled rather than erased, so other slots stay valid: freeing B turns [A, B, C] into [A,
    // null, C], and C keeps index 2 until CompactLists moves it to 1.
    state.objects[listIndex_] = nullptr;
    state.objectsDirty = true;
  }
}

void GameObject::SetTag(std::string_view tag) { tag_ = tag; }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("SetLayer refused: layer " + std::to_string(layer) + " is outside 0 to 31", name_);
    return;
  }
  if (layer == layer_) return;
  const int oldLayer = layer_;
  // Stored before the services are told, so layer() gives them the new value and the argument the
  // old one.
  layer_ = layer;
  EngineState& state = State();
  for (std::size_t i = 0; i < state.services.size(); ++i) {
    state.services[i]->OnLayerChanged(*this, oldLayer);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  EngineAccess::RefreshSubtree(*this);
}

const Scene& GameObject::scene() const {
  return residence_ == Residence::Scene ? State().activeScene : kNoScene;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component,
                                       const ComponentType& type) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(component));
  EngineAccess::RegisterComponent(*raw);
  // Awake or OnEnable may destroy the new component; the Ref then gives null where raw would
  // dangle.
  Ref<Component> self = raw;
  EngineAccess::SyncComponent(*raw);
  return self.Get();
}

int GameObject::SendMessage(std::string_view name) {
  Ref<GameObject> self = this;
  int called = 0;
  // An operation may add components or destroy this object, hence the index and the Ref checked
  // before each step.
  for (std::size_t i = 0; self && i < components_.size(); ++i) {
    if (components_[i]->CallOperation(name)) ++called;
  }
  return called;
}

GameObject* GameObject::Find(std::string_view name) {
  for (GameObject* object : State().objects) {
    // isLive does not look at destroyRequested_, so an object waiting for its end-of-frame destroy
    // is still found; LiveObjectCount leaves it out.
    if (object && object->isLive() && object->name_ == name) return object;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* object : State().objects) {
    if (object && object->isLive() && object->tag_ == tag) return object;
  }
  return nullptr;
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  out.clear();
  for (GameObject* object : State().objects) {
    if (object && object->isLive() && object->tag_ == tag) out.push_back(object);
  }
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

int GameObject::CountGameObjectsWithTag(std::string_view tag) {
  int count = 0;
  for (const GameObject* object : State().objects) {
    if (object && object->isLive() && object->tag_ == tag) ++count;
  }
  return count;
}

void GameObject::ForEachSceneObject(const std::function<void(GameObject&)>& visit) {
  const std::vector<GameObject*>& objects = State().objects;
  // By index: a visitor that creates objects must not invalidate the walk.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* object = objects[i];
    if (object && !object->isTemplate() && !object->destroying_) visit(*object);
  }
}

int GameObject::LiveObjectCount() {
  int count = 0;
  for (const GameObject* object : State().objects) {
    if (object && !object->destroying_ && !object->destroyRequested_) ++count;
  }
  return count;
}

int GameObject::LiveObjectCount(Residence residence) {
  int count = 0;
  for (const GameObject* object : State().objects) {
    if (object && !object->destroying_ && !object->destroyRequested_ && object->residence_ == residence) ++count;
  }
  return count;
}

// ---- Destruction ----

void Destroy(GameObject* object) {
  if (object) EngineAccess::RequestDestroy(*object);
}

void Destroy(Component* component) {
  if (component) EngineAccess::RequestDestroy(*component);
}

void Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0.0f) {
    Destroy(object);
    return;
  }
  // With the time at 10.0 and a delay of 2.5, the entry is due at 12.5, and the first
  // ProcessDestroys at or after that requests the destroy. An object freed earlier is skipped
  // there.
  State().delayedDestroys.push_back({object, Time::timeAsDouble + delaySeconds});
}

void DestroyImmediate(GameObject* object) {
  if (object) EngineAccess::DestroyNow(*object);
}

void DestroyImmediate(Component* component) {
  if (component) EngineAccess::DestroyNow(*component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->isTemplate()) {
    // UnloadActiveScene tests parentless objects only, so the mark goes on the root and the
    // template child stays in place.
    EngineAccess::KeepTemplateOnLoad(*object->transform()->root()->gameObject());
    return;
  }
  if (object->transform()->parent()) {
    Log::Warning("DontDestroyOnLoad moved a child object to the root to keep it", object->name());
    // Detached before the residence changes: a persistent child would still be freed along with
    // its scene root.
    object->transform()->SetParent(nullptr, true);
  }
  EngineAccess::SetResidence(*object, Residence::Persistent);
}

}  // namespace platform
