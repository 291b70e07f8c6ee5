#pragma once
// A UI button: whether it can be pressed, and what a press does. The press is bound either to an
// operation of a component, called by name through the reflection (the form scene content uses,
// copied and remapped with templates), or to a callable set in code. The event system of the UI
// decides when the pointer has clicked the button and then calls Click().

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace platform {

class Button : public Component {
 public:
  bool interactable = true;
  Vector4 pressedTint{0.75f, 0.75f, 0.75f, 1.0f};   ///< multiplies its image while held down
  Vector4 disabledTint{0.8f, 0.8f, 0.8f, 0.5f};     ///< multiplies its image when not interactable
  Ref<Component> target;   ///< component whose operation a click calls
  std::string operation;   ///< name of that operation as its Visit lists it
  /// Called on a click after the bound operation. Not copied when the button's object is
  /// instantiated, since a callable may hold the original's addresses.
  std::function<void()> onClick;

  /// Binds a click to `operationName` of `component`.
  void Bind(Component* component, std::string operationName) {
    target = component;
    operation = std::move(operationName);
  }

  /// A press of the button: does nothing unless it is interactable, active and enabled; then
  /// calls the bound operation (a missing target or an unknown name calls nothing) and onClick.
  /// Returns whether anything was called.
  bool Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    bool called = false;
    if (Component* bound = target.Get(); bound && !operation.empty()) called = bound->CallOperation(operation);
    if (onClick) {
      onClick();
      called = true;
    }
    return called;
  }

  void Visit(Visitor& v) override {
    v.Field("interactable", interactable);
    v.Field("target", target);
    v.Field("operation", operation);
    v.Field("pressedTint", pressedTint);
    v.Field("disabledTint", disabledTint);
    v.Operation("Click", [this] { Click(); });
  }
};

}  // namespace platform
