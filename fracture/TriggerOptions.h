#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fracture/TriggerType.h"

namespace fracture {

/// What triggers a fracture.
struct TriggerOptions {
  TriggerType triggerType = TriggerType::Collision;
  /// A collision counts only when its impulse magnitude divided by the fixed physics step length
  /// (a force, in newtons) is strictly greater than this.
  float minimumCollisionForce = 0.0f;
  /// When true, only objects whose tag is in triggerAllowedTags count.
  bool filterCollisionsByTag = false;
  std::vector<std::string> triggerAllowedTags;
  /// Key of the Keyboard trigger: 1 + the input service's key number (0 = no key).
  int triggerKey = 0;

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("triggerType", triggerType);
    v.Field("minimumCollisionForce", minimumCollisionForce);
    v.Field("filterCollisionsByTag", filterCollisionsByTag);
    v.Field("triggerAllowedTags", triggerAllowedTags);
    v.Field("triggerKey", triggerKey);
  }

  /// Exact, case-sensitive membership test.
  bool IsTagAllowed(std::string_view tag) const {
    return std::find(triggerAllowedTags.begin(), triggerAllowedTags.end(), tag) !=
           triggerAllowedTags.end();
  }
};

}  // namespace fracture
