#pragma once
// The animator's panel in the F1 inspector: current state and clip time, the running transition
// and its progress, and every parameter as a checkbox (ticking one calls SetBool).

namespace platform {

/// Registers the panel with the inspector (done once when the animator code is linked in).
void RegisterAnimatorInspector();

}  // namespace platform
