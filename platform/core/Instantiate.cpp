// Deep copy of object hierarchies with every component's visited fields, remapping Refs that
// pointed inside the copied hierarchy.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Flattens what a Visit call lists into one array, in the order listed. Copying pairs two such
// arrays by index, so Visit has to list the same fields in the same order for the original and the
// copy.
class FieldCollector final : public Visitor {
 public:
  explicit FieldCollector(std::vector<FieldView>& out) : out_(out) {}

 protected:
  void OnField(std::string_view /*name*/, const FieldView& field) override {
    out_.push_back(field);
    // A struct is assigned whole, then its own fields follow so that Refs inside it remap. The
    // elements of a list of structs are paired only once the list is copied (CopyField).
    if (field.kind == FieldKind::Struct) field.visit(field.data, *this);
  }

 private:
  std::vector<FieldView>& out_;
};

// Packs both parts of an id into one map key: index 3 with generation 7 gives 0x0000000300000007.
std::uint64_t Key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

class IdMap {
 public:
  void Add(const Object& from, const Object& to) { map_[Key(from.instanceId())] = to.instanceId(); }
  /// Inside the copied hierarchy: the copy's id; outside: unchanged.
  ObjectId Remap(ObjectId id) const {
    const auto it = map_.find(Key(id));
    return it == map_.end() ? id : it->second;
  }

 private:
  std::unordered_map<std::uint64_t, ObjectId> map_;
};

bool SameShape(const FieldView& a, const FieldView& b) {
  return a.kind == b.kind && (a.type == b.type || (a.type && b.type && *a.type == *b.type));
}

// Declared early because the two functions recurse into each other: a list of structs sends each
// element back through CopyVisitedFields.
bool CopyField(const FieldView& from, const FieldView& to, const IdMap& ids);

// Copies every field that `visitFrom` lists onto the one `visitTo` lists at the same place;
// false (and nothing more copied) when the two lists differ.
template <class VisitFrom, class VisitTo>
bool CopyVisitedFields(VisitFrom visitFrom, VisitTo visitTo, const IdMap& ids) {
  std::vector<FieldView> fromFields;
  std::vector<FieldView> toFields;
  FieldCollector fromCollector(fromFields);
  FieldCollector toCollector(toFields);
  visitFrom(fromCollector);
  visitTo(toCollector);
  // When the lengths differ, this call writes nothing. A shape mismatch found later stops at that
  // field and leaves the earlier ones copied.
  if (fromFields.size() != toFields.size()) return false;
  for (std::size_t i = 0; i < fromFields.size(); ++i) {
    // CopyField picks the type from the source alone, so without the SameShape test first the
    // target could be written as the wrong type.
    if (!SameShape(fromFields[i], toFields[i]) || !CopyField(fromFields[i], toFields[i], ids)) return false;
  }
  return true;
}

bool CopyField(const FieldView& from, const FieldView& to, const IdMap& ids) {
  switch (from.kind) {
    case FieldKind::Bool: to.As<bool>() = from.As<bool>(); break;
    case FieldKind::Int: to.As<int>() = from.As<int>(); break;
    case FieldKind::Float: to.As<float>() = from.As<float>(); break;
    case FieldKind::String: to.As<std::string>() = from.As<std::string>(); break;
    case FieldKind::Vec2: to.As<Vector2>() = from.As<Vector2>(); break;
    case FieldKind::Vec3: to.As<Vector3>() = from.As<Vector3>(); break;
    case FieldKind::Vec4: to.As<Vector4>() = from.As<Vector4>(); break;
    case FieldKind::Quat: to.As<Quaternion>() = from.As<Quaternion>(); break;
    case FieldKind::Ref: to.As<RefBase>().SetId(ids.Remap(from.As<RefBase>().id())); break;
    case FieldKind::RefList: {
      const std::size_t count = from.list->size(from.data);
      // Sized first so that each slot written below exists; an empty source list empties the
      // target too.
      to.list->resize(to.data, count);
      for (std::size_t i = 0; i < count; ++i) {
        to.list->at(to.data, i).SetId(ids.Remap(from.list->at(from.data, i).id()));
      }
      break;
    }
    case FieldKind::Struct:
    case FieldKind::Other: from.copy(to.data, from.data); break;
    case FieldKind::StructList: {
      // Assigned whole, then each element's fields again, so that the Refs inside remap.
      from.copy(to.data, from.data);
      const StructListOps& ops = *from.structs;
      for (std::size_t i = 0; i < ops.size(from.data); ++i) {
        void* fromElement = ops.at(from.data, i);
        void* toElement = ops.at(to.data, i);
        if (!CopyVisitedFields([&](Visitor& v) { ops.visit(fromElement, v); },
                               [&](Visitor& v) { ops.visit(toElement, v); }, ids)) {
          return false;
        }
      }
      break;
    }
  }
  return true;
}

void CopyComponent(Component& from, Component& to, const IdMap& ids) {
  if (!CopyVisitedFields([&](Visitor& v) { from.Visit(v); }, [&](Visitor& v) { to.Visit(v); }, ids)) {
    // A mismatch is reported but does not stop Instantiate: the copy keeps the fields copied so
    // far and is still placed and woken.
    Log::Error("Instantiate: " + from.TypeName() + " listed different fields for its copy", from.name());
  }
}

}  // namespace

// Builds a copy in stages whose order matters. CloneTree makes all objects and components first,
// so that a Ref from one child to a later sibling already has its match in ids when fields are
// copied. Only then is the copy linked, placed, given its final residence and refreshed, so Awake
// sees finished fields and the final pose.
struct InstantiateAccess {
  using Pairs = std::vector<std::pair<Component*, Component*>>;

  /// A dormant copy (template residence, no callbacks) of `original`'s subtree.
  static GameObject* CloneTree(const GameObject& original, IdMap& ids, Pairs& pairs) {
    GameObject* copy = GameObject::CreateTemplate(original.name());
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->transform_.Touch();
    ids.Add(original, *copy);
    for (const auto& component : original.components_) {
      if (component->destroyed_) continue;
      std::unique_ptr<Component> fresh = component->type_->create();
      // Set directly, without callbacks. On a live object, RefreshSubtree later gives a disabled
      // component Awake but no OnEnable.
      fresh->enabled_ = component->enabled_;
      // AttachComponent syncs at once, but the copy is still a template and so not live: no Awake
      // runs on unfilled fields.
      Component* attached = copy->AttachComponent(std::move(fresh), *component->type_);
      ids.Add(*component, *attached);
      pairs.emplace_back(component.get(), attached);
    }
    for (const Transform* child : original.transform_.children_) {
      GameObject* childCopy = CloneTree(*child->gameObject_, ids, pairs);
      childCopy->transform_.parent_ = &copy->transform_;
      // Appended in the original's order, because MatchingComponent finds its way through the copy
      // by child index.
      copy->transform_.children_.push_back(&childCopy->transform_);
    }
    return copy;
  }

  /// Copies, places under `parent` and wakes the copy.
  template <class Place>
  static GameObject* Make(const GameObject& original, Transform* parent, Place place) {
    IdMap ids;
    Pairs pairs;
    GameObject* copy = CloneTree(original, ids, pairs);
    for (auto& [from, to] : pairs) CopyComponent(*from, *to, ids);
    // Linked only after cloning has ended, so a parent inside the original's own subtree does not
    // make the copy include itself.
    if (parent) {
      copy->transform_.parent_ = parent;
      parent->children_.push_back(&copy->transform_);
    }
    place(*copy);
    EngineAccess::SetResidence(*copy, parent ? parent->gameObject()->residence() : Residence::Scene);
    EngineAccess::RefreshSubtree(*copy);
    return copy;
  }
};

GameObject* Instantiate(const GameObject& original) {
  // The copy becomes a root, where local and world pose are the same. An original at local (1, 0,
  // 0) under an unrotated, unscaled parent at (5, 0, 0) gives a copy at (6, 0, 0). The scale stays
  // the original's local one.
  const Vector3 position = original.transform()->position();
  const Quaternion rotation = original.transform()->rotation();
  return InstantiateAccess::Make(original, nullptr, [&](GameObject& copy) {
    copy.transform()->SetLocalPositionAndRotation(position, rotation);
  });
}

// The empty placement step keeps the local pose that CloneTree copied. With a null parent, that
// same original would land at (1, 0, 0), not (6, 0, 0).
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateAccess::Make(original, parent, [](GameObject&) {});
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return InstantiateAccess::Make(original, parent, [&](GameObject& copy) {
    copy.transform()->SetPositionAndRotation(position, rotation);
  });
}

namespace {
GameObject* NullOriginal() {
  Log::Error("Instantiate: the original object is missing");
  return nullptr;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) {
  return original ? Instantiate(*original) : NullOriginal();
}
GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return original ? Instantiate(*original, parent) : NullOriginal();
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return original ? Instantiate(*original, position, rotation, parent) : NullOriginal();
}

namespace instantiate_detail {
// Climbs from the component's object to originalRoot, noting child indices, then replays them
// backwards from copyRoot: child 0 of the root's child 2 is noted as [0, 2] and reached by
// GetChild(2), then GetChild(0). When the component sits on originalRoot itself, the path is
// empty.
Component* MatchingComponent(const GameObject& originalRoot, GameObject& copyRoot,
                             const Component& original) {
  // The path from the root to the original's object, as child indices, then its slot.
  std::vector<int> path;
  const Transform* rootTransform = originalRoot.transform();
  for (const Transform* t = original.gameObject()->transform(); t != rootTransform; t = t->parent()) {
    // Running out of parents means the component's object is not under originalRoot, so there is
    // no match.
    if (!t) return nullptr;
    path.push_back(t->GetSiblingIndex());
  }
  Transform* at = copyRoot.transform();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    at = at->GetChild(*it);
    if (!at) return nullptr;
  }
  const auto& originals = original.gameObject()->components();
  const auto& copies = at->gameObject()->components();
  for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
    if (originals[i].get() == &original) return copies[i].get();
  }
  return nullptr;
}
}  // namespace instantiate_detail

}  // namespace platform
