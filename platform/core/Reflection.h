#pragma once
// Reflection: every component lists its fields and operations once, in declaration order, under
// the names content and designers use for them, in a `Visit` member. The engine uses that single
// list to copy components when it instantiates a template (remapping Refs), for the developer
// inspector, and for calls by name (SendMessage, Invoke, UI button bindings, animation events).
//
//   void Visit(platform::Visitor& v) override {
//     v.Field("RocketsLeft", RocketsLeft);
//     v.Field("Targets", Targets);              // std::vector<Ref<GameObject>>
//     v.Operation("StartGame", [this] { StartGame(); });
//   }
//
// Field kinds the inspector can edit: bool, int, float, std::string, Vector2/3/4, Quaternion,
// Ref<T>, std::vector<Ref<T>>, nested structs that have their own Visit(Visitor&) member, and
// std::vector of such structs (the Refs inside them are remapped on instantiation as well).
// Any other copy-assignable type is listed as kind Other: it is copied on instantiation and
// shown read-only. Objects must be held in Refs, never as raw pointers, or instantiation cannot
// remap them.
//
// Visit must list the same fields every time it is called (no conditions): the engine pairs the
// fields of a template and of its copy by their order.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace platform {

class Visitor;

/// A non-owning reference to a callable, valid for the duration of one call. It never
/// allocates, so visiting for a call by name costs nothing per frame.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
  FunctionRef(F& callable)
      : object_(static_cast<void*>(&callable)), call_([](void* o, Args... args) -> R {
          return (*static_cast<F*>(o))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Ref,      ///< data points at a RefBase
  RefList,  ///< data points at a std::vector<Ref<T>>; use `list`
  Struct,   ///< data points at a struct with its own Visit; use `visit`
  StructList,  ///< data points at a std::vector of structs with their own Visit; use `structs`
  Other,    ///< any other copy-assignable value; use `copy`
};

/// Size and element access of a std::vector<Ref<T>> without knowing T.
struct RefListOps {
  std::size_t (*size)(const void* list);
  void (*resize)(void* list, std::size_t count);
  RefBase& (*at)(void* list, std::size_t index);
};

/// Size and element access of a std::vector<S> of visitable structs without knowing S.
struct StructListOps {
  std::size_t (*size)(const void* list);
  void* (*at)(void* list, std::size_t index);
  void (*visit)(void* element, Visitor& v);  ///< lists the fields of one element
};

/// One visited field: its kind, where its value lives, and the type-erased operations the
/// engine needs to copy it.
struct FieldView {
  FieldKind kind = FieldKind::Other;
  void* data = nullptr;
  /// Other, Struct and StructList: the field's type. Ref and RefList: the target type T.
  const std::type_info* type = nullptr;
  /// Ref and RefList: whether `object` may be a target (it is a T).
  bool (*accepts)(const Object* object) = nullptr;
  const RefListOps* list = nullptr;                 ///< RefList only
  void (*visit)(void* data, Visitor& v) = nullptr;  ///< Struct only
  const StructListOps* structs = nullptr;           ///< StructList only
  /// Struct, StructList and Other: plain assignment.
  void (*copy)(void* dst, const void* src) = nullptr;

  template <class T>
  T& As() const {
    return *static_cast<T*>(data);
  }
};

namespace reflection_detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
  using Target = T;
};
template <class T>
concept Visitable = requires(T& t, Visitor& v) { t.Visit(v); };
template <class T>
struct IsStructList : std::false_type {};
template <Visitable T>
struct IsStructList<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class T>
bool Accepts(const Object* object) {
  return dynamic_cast<const T*>(object) != nullptr;
}
template <class T>
void Assign(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T>
const RefListOps& ListOps() {
  using List = std::vector<Ref<T>>;
  static const RefListOps ops{
      [](const void* l) { return static_cast<const List*>(l)->size(); },
      [](void* l, std::size_t n) { static_cast<List*>(l)->resize(n); },
      [](void* l, std::size_t i) -> RefBase& { return (*static_cast<List*>(l))[i]; }};
  return ops;
}
template <class T>
const StructListOps& StructOps() {
  using List = std::vector<T>;
  static const StructListOps ops{
      [](const void* l) { return static_cast<const List*>(l)->size(); },
      [](void* l, std::size_t i) -> void* { return &(*static_cast<List*>(l))[i]; },
      [](void* element, Visitor& v) { static_cast<T*>(element)->Visit(v); }};
  return ops;
}
}  // namespace reflection_detail

template <class T>
FieldView MakeFieldView(T& value) {
  namespace d = reflection_detail;
  FieldView f;
  f.data = static_cast<void*>(&value);
  if constexpr (std::is_same_v<T, bool>) {
    f.kind = FieldKind::Bool;
  } else if constexpr (std::is_same_v<T, int>) {
    f.kind = FieldKind::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    f.kind = FieldKind::Float;
  } else if constexpr (std::is_same_v<T, std::string>) {
    f.kind = FieldKind::String;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    f.kind = FieldKind::Vec2;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    f.kind = FieldKind::Vec3;
  } else if constexpr (std::is_same_v<T, Vector4>) {
    f.kind = FieldKind::Vec4;
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    f.kind = FieldKind::Quat;
  } else if constexpr (d::IsRef<T>::value) {
    using Target = typename d::IsRef<T>::Target;
    f.kind = FieldKind::Ref;
    f.data = static_cast<void*>(static_cast<RefBase*>(&value));
    f.type = &typeid(Target);
    f.accepts = &d::Accepts<Target>;
  } else if constexpr (d::IsRefList<T>::value) {
    using Target = typename d::IsRefList<T>::Target;
    f.kind = FieldKind::RefList;
    f.type = &typeid(Target);
    f.accepts = &d::Accepts<Target>;
    f.list = &d::ListOps<Target>();
  } else if constexpr (d::IsStructList<T>::value) {
    static_assert(std::is_copy_assignable_v<T>, "a visited list of structs must be copy-assignable");
    f.kind = FieldKind::StructList;
    f.type = &typeid(T);
    f.structs = &d::StructOps<typename d::IsStructList<T>::Element>();
    f.copy = &d::Assign<T>;
  } else if constexpr (d::Visitable<T>) {
    static_assert(std::is_copy_assignable_v<T>, "a visited struct must be copy-assignable");
    f.kind = FieldKind::Struct;
    f.type = &typeid(T);
    f.visit = [](void* data, Visitor& v) { static_cast<T*>(data)->Visit(v); };
    f.copy = &d::Assign<T>;
  } else {
    static_assert(!std::is_pointer_v<T>, "hold objects in Ref<T> fields, not raw pointers");
    static_assert(std::is_copy_assignable_v<T>, "a visited field must be copy-assignable");
    f.kind = FieldKind::Other;
    f.type = &typeid(T);
    f.copy = &d::Assign<T>;
  }
  return f;
}

/// Walks a component's fields and operations. Component authors call Field and Operation;
/// engine code derives from Visitor and overrides the On* hooks it needs.
class Visitor {
 public:
  virtual ~Visitor() = default;

  template <class T>
  void Field(std::string_view name, T& value) {
    OnField(name, MakeFieldView(value));
  }
  /// An operation callable by name: no arguments, no result.
  template <class F>
  void Operation(std::string_view name, F&& call) {
    auto& callable = call;
    OnOperation(name, FunctionRef<void()>(callable));
  }

 protected:
  virtual void OnField(std::string_view /*name*/, const FieldView& /*field*/) {}
  virtual void OnOperation(std::string_view /*name*/, FunctionRef<void()> /*call*/) {}
};

}  // namespace platform
