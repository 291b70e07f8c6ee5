#pragma once
// The opening of a panel, a panel part or a banner, played by an animator each time the object is
// enabled: every UI image in it fades in from clear to its built colour while its texts appear
// halfway through, and a panel's clip can end with an event (a result panel's "ActivatePanelParts",
// which starts the reveal of its parts). Only for images whose colour no component drives: the
// clip's end pose holds their colour.

#include <string>

namespace platform {
class GameObject;
}

namespace game::content {

inline constexpr float kOpeningSeconds = 0.25f;

/// Gives `root` an animator playing its opening once per enable; `endEvent` (if any) is called
/// by name on `root`'s components as the opening ends.
void AddOpening(platform::GameObject* root, float seconds = kOpeningSeconds, std::string endEvent = {});

}  // namespace game::content
