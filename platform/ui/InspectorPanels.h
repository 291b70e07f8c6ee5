#pragma once
// Extra lines the F1 inspector draws under a component of a given type, for what its Visit list
// cannot show: run-time state that is not a field (an animator's current state and transition)
// or values kept in a list of names (its parameters). A panel draws with ImGui calls between
// the component's fields and the next component.

#include <typeinfo>

namespace platform {

class Component;

using InspectorPanel = void (*)(Component& component);

/// Registers `panel` for components whose concrete type is `type` (a later registration for the
/// same type replaces the earlier one). Safe to call from static initialisation.
void RegisterInspectorPanel(const std::type_info& type, InspectorPanel panel);
/// The panel registered for `type`, or nullptr.
InspectorPanel FindInspectorPanel(const std::type_info& type);

}  // namespace platform
