#pragma once

#include <functional>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace fracture {

/// The events a fracture notifies. Listeners run on the main thread, in the order they were added.
struct CallbackOptions {
  /// (instigator, fractured object, point): notified when a fracture is triggered. The instigator
  /// is null when the fracture was called rather than caused by a contact.
  using FractureListener =
      std::function<void(platform::Collider* instigator, platform::GameObject* fracturedObject,
                         const platform::Vector3& point)>;
  using CompletedListener = std::function<void()>;

  std::vector<FractureListener> onFracture;
  std::vector<CompletedListener> onCompleted;

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("onFracture", onFracture);
    v.Field("onCompleted", onCompleted);
  }

  void CallOnFracture(platform::Collider* instigator, platform::GameObject* fracturedObject,
                      const platform::Vector3& point) const {
    for (const FractureListener& listener : onFracture) {
      if (listener) listener(instigator, fracturedObject, point);
    }
  }
};

}  // namespace fracture
