#pragma once
// The mass a fragment object gets: its share of the source's mass in proportion to the volume of
// its mesh's bounding box against the source mesh's.
//
// The plain share divides by the source's box volume and by its mass, which fails for a flat or
// thin source (a box side of 0) and for a source of mass 0. Both are sound here:
//  - every box side is taken at least kMinimumSideShare of the source box's longest side (and
//    at least kMinimumSide), so flat sources share by area and line-like ones by length;
//  - a source mass that is not a positive finite number counts as kFallbackSourceMass.
// For every ordinary source and fragment (no side below the floor) the result is the plain share.
//
// With shares by volume (the massByVolume option), a fragment or island gets the share of its own
// enclosed volume in the source's, so the masses add up to the source's. A source without a
// positive enclosed volume (an open or flat mesh), or a piece whose volume is not positive, falls
// back to the bounding-box share.

#include "platform/math/Bounds.h"
#include "platform/render/Mesh.h"

namespace fracture {

class FragmentMass {
 public:
  static constexpr float kMinimumSideShare = 1e-3f;
  static constexpr float kMinimumSide = 1e-6f;
  /// The engine's default rigid-body mass.
  static constexpr float kFallbackSourceMass = 1.0f;

  /// Computed once per source: its box and its mass.
  FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass);
  /// Shares by enclosed volume: `sourceVolume` is the source mesh's (MeshMeasures::SignedVolume).
  FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass, double sourceVolume);

  /// Mass of a fragment whose mesh's box has this size; always positive and finite.
  float Of(const platform::Vector3& fragmentBoxSize) const;
  /// Mass of one object of a piece: by `island`'s volume with shares by volume, otherwise by the
  /// box of the whole piece (`piece`), which every island of it shares.
  float Of(const platform::Mesh& piece, const platform::Mesh& island) const;

 private:
  float BoxVolume(const platform::Vector3& size) const;

  float minimumSide_ = kMinimumSide;
  double massPerVolume_ = 0.0;
  double sourceMass_ = kFallbackSourceMass;
  double sourceVolume_ = 0.0;  ///< positive only with shares by volume
};

}  // namespace fracture
