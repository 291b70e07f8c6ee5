#pragma once
// The mass a fragment object gets: its share of the source's mass in proportion to the volume of
// its mesh's bounding box against the source mesh's.
//
// The plain share divides by the source's box volume and by its mass, which fails for a flat or
// thin source (a box side of 0) and for a source of mass 0. Both are sound here:
//  - every box side is taken at least kMinimumSideShare of the source box's longest side (and
//    at least kMinimumSide), so flat sources share by area and line-like ones by length;
//  - a source mass that is not a positive finite number counts as kFallbackSourceMass.
// For every ordinary source (all sides well above the floor) the result is the plain share.

#include "platform/math/Bounds.h"

namespace fracture {

struct FragmentMass {
  static constexpr float kMinimumSideShare = 1e-3f;
  static constexpr float kMinimumSide = 1e-6f;
  /// The engine's default rigid-body mass.
  static constexpr float kFallbackSourceMass = 1.0f;

  /// Computed once per source: its box and its mass.
  FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass);

  /// Mass of a fragment whose mesh's box has this size; always positive and finite.
  float Of(const platform::Vector3& fragmentBoxSize) const;

 private:
  float BoxVolume(const platform::Vector3& size) const;

  float minimumSide_ = kMinimumSide;
  double massPerVolume_ = 0.0;
};

}  // namespace fracture
