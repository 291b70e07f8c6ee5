#pragma once

#include <memory>

#include "fracture/CutPattern.h"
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
  /// How the cuts are chosen (see CutPattern); the default is the plain random planes.
  CutPattern pattern = CutPattern::Planes;
  /// Worker threads for the cutting; 1 cuts on the calling thread. Any count gives the same
  /// pieces for the same random state.
  int threadCount = 1;
  /// Each fragment's (and island's) mass is its share of the source's closed volume instead of
  /// its bounding box's share, so the masses add up to the source's.
  bool massByVolume = false;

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
    v.Field("pattern", pattern);
    v.Field("threadCount", threadCount);
    v.Field("massByVolume", massByVolume);
  }
};

}  // namespace fracture
