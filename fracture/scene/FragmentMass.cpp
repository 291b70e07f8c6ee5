#include "fracture/scene/FragmentMass.h"

#include <algorithm>
#include <cmath>

namespace fracture {

FragmentMass::FragmentMass(const platform::Vector3& sourceBoxSize, float sourceMass) {
  const platform::Vector3 size = glm::abs(sourceBoxSize);
  float longest = std::max({size.x, size.y, size.z});
  if (!std::isfinite(longest)) longest = 0.0f;
  minimumSide_ = std::max(longest * kMinimumSideShare, kMinimumSide);
  const bool massSound = std::isfinite(sourceMass) && sourceMass > 0.0f;
  const double mass = massSound ? sourceMass : kFallbackSourceMass;
  massPerVolume_ = mass / static_cast<double>(BoxVolume(size));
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
