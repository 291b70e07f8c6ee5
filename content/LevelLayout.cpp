/*
 * Hands the stage's layout and the scene's templates to the content builder on waking; a template
 * or missing layout builds nothing.
 */
#include "content/LevelLayout.h"

#include "content/LayoutBuilders.h"

namespace game::content {

void LevelLayout::Awake() {
  if (layout == nullptr || gameObject()->isTemplate()) return;
  LayoutParts parts;
  parts.soldier = soldierTemplate;
  parts.barrel = barrelTemplate;
  parts.tank = tankTemplate;
  parts.rock = rockTemplate;
  BuildLayoutContent(*layout, parts, *gameObject());
}

}  // namespace game::content
