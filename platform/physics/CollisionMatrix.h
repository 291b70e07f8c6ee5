#pragma once
// Which of the 32 physics layers collide with which. Symmetric: ignoring (a, b) also ignores
// (b, a). Everything collides with everything at the start.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kLayerCount = 32;

class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(~0u); }

  /// Layers outside 0..31 are ignored (nothing changes).
  void Ignore(int a, int b, bool ignore) {
    if (!IsLayer(a) || !IsLayer(b)) return;
    SetBit(a, b, !ignore);
    SetBit(b, a, !ignore);
  }
  bool Collides(int a, int b) const {
    return IsLayer(a) && IsLayer(b) && (rows_[a] & LayerBit(b)) != 0;
  }
  /// Bit set of the layers that layer `layer` collides with.
  std::uint32_t Row(int layer) const { return IsLayer(layer) ? rows_[layer] : 0u; }

  static bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
  static std::uint32_t LayerBit(int layer) { return IsLayer(layer) ? (1u << layer) : 0u; }

  bool operator==(const CollisionMatrix&) const = default;

 private:
  void SetBit(int row, int column, bool on) {
    if (on) {
      rows_[row] |= LayerBit(column);
    } else {
      rows_[row] &= ~LayerBit(column);
    }
  }
  std::array<std::uint32_t, kLayerCount> rows_{};
};

}  // namespace platform
