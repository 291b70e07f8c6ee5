#pragma once

#include <memory>

#include "platform/math/Math.h"

namespace platform {
struct Material;
}

namespace fracture {

/// How a mesh is fractured.
struct FractureOptions {
  int fragmentCount = 10;  ///< pieces to make; 1 or less leaves the mesh whole
  /// Which components of the random cut normals vary; a disabled axis stays 0.
  bool xAxis = true;
  bool yAxis = true;
  bool zAxis = true;
  /// Split every piece into its disconnected islands.
  bool detectFloatingFragments = false;
  /// One cut per frame instead of all at once.
  bool asynchronous = false;
  /// Material of the cut faces (the second material of every fragment); none by default.
  std::shared_ptr<platform::Material> insideMaterial;
  platform::Vector2 textureScale{1.0f, 1.0f};   ///< cut-face texture repeats per object-space unit
  platform::Vector2 textureOffset{0.0f, 0.0f};  ///< cut-face texture offset

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("fragmentCount", fragmentCount);
    v.Field("xAxis", xAxis);
    v.Field("yAxis", yAxis);
    v.Field("zAxis", zAxis);
    v.Field("detectFloatingFragments", detectFloatingFragments);
    v.Field("asynchronous", asynchronous);
    v.Field("insideMaterial", insideMaterial);
    v.Field("textureScale", textureScale);
    v.Field("textureOffset", textureOffset);
  }
};

}  // namespace fracture
