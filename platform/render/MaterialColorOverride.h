#pragma once
// Colours a renderer draws instead of its materials' colours, one per material slot. Materials
// are shared between renderers (changing one recolours every user), so this is how a single
// object fades or flashes on its own: code sets it, and animation clips write it through their
// material-colour tracks. A slot without an override draws its material's own colour; an
// override's alpha below 1 draws the slot blended, like a transparent material.

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct MaterialColorOverride {
  std::vector<std::optional<Vector4>> slots;  ///< index = material slot

  /// Overrides slot `slot`, or every one of `slotCount` slots (at least one) when `slot` is -1.
  void Set(const Vector4& color, int slot, int slotCount) {
    const int count = std::max(slotCount, 1);
    const int needed = slot < 0 ? count : slot + 1;
    if (static_cast<int>(slots.size()) < needed) slots.resize(static_cast<std::size_t>(needed));
    if (slot >= 0) {
      slots[static_cast<std::size_t>(slot)] = color;
      return;
    }
    for (int i = 0; i < count; ++i) slots[static_cast<std::size_t>(i)] = color;
  }
  void Clear() { slots.clear(); }
  /// The colour to draw slot `slot` with instead of its material's, or nullptr.
  const Vector4* Find(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(slot)])
      return nullptr;
    return &*slots[static_cast<std::size_t>(slot)];
  }
};

}  // namespace platform
