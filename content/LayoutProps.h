#pragma once
// The props a layout can place: low-poly vehicles, scenery and signs, drawn only (no collider:
// rockets fly through them and they take no part in the nav mesh). A prop with a part that can
// turn on its own (a windmill's blades) names it "Rotor".

#include <map>
#include <string>

#include "content/LayoutBuilders.h"

namespace game::content {

/// The built-in prop builders by name.
std::map<std::string, PropBuilder> DefaultPropBuilders();

}  // namespace game::content
