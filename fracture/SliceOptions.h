#pragma once

#include <memory>

#include "platform/math/Math.h"

namespace platform {
struct Material;
}

namespace fracture {

/// How a mesh is sliced along a plane.
struct SliceOptions {
  /// Halves get a slice component of their own.
  bool enableReslicing = false;
  /// Halves get one only while the slicing component's slice count is below this.
  int maxResliceCount = 1;
  /// Split the halves into their disconnected islands.
  bool detectFloatingFragments = false;
  /// Material of the cut face; none by default.
  std::shared_ptr<platform::Material> insideMaterial;
  platform::Vector2 textureScale{1.0f, 1.0f};   ///< cut-face texture repeats per object-space unit
  platform::Vector2 textureOffset{0.0f, 0.0f};  ///< cut-face texture offset
  /// Kept for the editor; the slice component does not consult it.
  bool invokeCallbacks = false;
  /// Each half's (and island's) mass is its share of the source's closed volume instead of its
  /// bounding box's share.
  bool massByVolume = false;

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("enableReslicing", enableReslicing);
    v.Field("maxResliceCount", maxResliceCount);
    v.Field("detectFloatingFragments", detectFloatingFragments);
    v.Field("insideMaterial", insideMaterial);
    v.Field("textureScale", textureScale);
    v.Field("textureOffset", textureOffset);
    v.Field("invokeCallbacks", invokeCallbacks);
    v.Field("massByVolume", massByVolume);
  }
};

}  // namespace fracture
