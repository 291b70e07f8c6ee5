#pragma once
// Ref<T>: a reference to a game object or a component that tests false once its target has been
// destroyed (the engine's "missing object"). Components keep Refs in their fields; raw pointers
// are for use within one function only.
//
// A Ref tests true for an object whose Destroy was requested this frame: destruction is deferred
// to the frame's end, and the Ref tests false from then on.
//
//   Ref<GameObject> target = someObject;
//   if (target) target->SetActive(false);
//   Ref<Rigidbody> body = target->GetComponent<Rigidbody>();

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

/// The type-independent part of every Ref; the reflection visitor hands these out so the engine
/// can remap ids when it copies a template.
class RefBase {
 public:
  ObjectId id() const { return id_; }
  void SetId(ObjectId id) { id_ = id; }
  /// The target as a plain Object, or nullptr when it is gone or was never set.
  Object* GetObject() const { return ObjectTable::Resolve(id_); }

 protected:
  RefBase() = default;
  explicit RefBase(ObjectId id) : id_(id) {}
  ObjectId id_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target ? target->instanceId() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : RefBase(other.id()) {}

  /// The live target, or nullptr once it has been destroyed.
  T* Get() const {
    Object* object = ObjectTable::Resolve(id_);
    return object ? static_cast<T*>(object) : nullptr;
  }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
};

/// A Ref to a more derived type: empty when the target is gone or is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace platform
