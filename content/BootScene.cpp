/*
 * Builds the boot scene as a single object carrying the Boot component.
 */
#include "content/Scenes.h"
#include "flow/Boot.h"
#include "platform/core/GameObject.h"

namespace game::content {

void BuildBootScene() { platform::GameObject::Create("Boot")->AddComponent<Boot>(); }

}  // namespace game::content
