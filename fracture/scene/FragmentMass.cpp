/*
 * Works out one mass-per-volume ratio for the source and scales fragment boxes by it. The
 * constructor with a source volume also switches the mesh overload of Of to enclosed volumes, with
 * the box share as its fallback.
 */
#include "fracture/scene/FragmentMass.h"

#include <algorithm>
#include <cmath>

#include "fracture/MeshMeasures.h"

namespace fracture {

FragmentMass::FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass) {
  const platform::Vector3 size = glm::abs(sourceBoxSize);
  float longest = std::max({size.x, size.y, size.z});
  if (!std::isfinite(longest)) longest = 0.0f;
  minimumSide_ = std::max(longest * kMinimumSideShare, kMinimumSide);
  const bool massSound = std::isfinite(sourceMass) && sourceMass > 0.0f;
  sourceMass_ = massSound ? sourceMass : kFallbackSourceMass;
  // BoxVolume reads minimumSide_, so the floor must be set before this. A 10 x 4 x 0 source of
  // mass 8 has floor 0.01, volume 0.4 and ratio 20; a 5 x 4 x 0 fragment then gets 20 * 0.2 = 4.
  massPerVolume_ = sourceMass_ / static_cast<double>(BoxVolume(size));
}

FragmentMass::FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass, double sourceVolume)
    : FragmentMass(sourceBoxSize, sourceMass) {
  // A rejected volume leaves the field at 0, which Of takes as box shares.
  if (std::isfinite(sourceVolume) && sourceVolume > 0.0) sourceVolume_ = sourceVolume;
}

float FragmentMass::Of(const platform::Mesh& piece, const platform::Mesh& island) const {
  if (sourceVolume_ > 0.0) {
    const double mass = sourceMass_ * MeshMeasures::SignedVolume(island) / sourceVolume_;
    if (std::isfinite(mass) && mass > 0.0) return static_cast<float>(mass);
  }
  return Of(piece.GetBounds().size());
}

float FragmentMass::BoxVolume(const platform::Vector3& size) const {
  const auto side = [this](float s) {
    return std::isfinite(s) ? std::max(std::abs(s), minimumSide_) : minimumSide_;
  };
  return side(size.x) * side(size.y) * side(size.z);
}

float FragmentMass::Of(const platform::Vector3& fragmentBoxSize) const {
  const double mass = massPerVolume_ * static_cast<double>(BoxVolume(fragmentBoxSize));
  return std::isfinite(mass) && mass > 0.0 ? static_cast<float>(mass) : kFallbackSourceMass;
}

}  // namespace fracture
