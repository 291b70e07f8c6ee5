/*
 * Connects at start and again on each resume, while entering a pause does nothing.
 */
#include "flow/AttributionInit.h"

#include "flow/AttributionConnect.h"

namespace game {

void AttributionInit::Start() { AttributionConnect(); }

void AttributionInit::OnApplicationPause(bool paused) {
  if (!paused) AttributionConnect();
}

// The qualifier selects the free function; without it the method would call itself endlessly.
void AttributionInit::AttributionConnect() { game::AttributionConnect(); }

void AttributionInit::Visit(platform::Visitor& v) {
  v.Operation("AttributionConnect", [this] { AttributionConnect(); });
}

}  // namespace game
