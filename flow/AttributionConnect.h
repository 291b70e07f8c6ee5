#pragma once
// The attribution hand-shake shared by Boot and AttributionInit: the instance for the build's
// key, the store the app came from, connect. The game reads nothing back.

namespace game {

void AttributionConnect();

}  // namespace game
