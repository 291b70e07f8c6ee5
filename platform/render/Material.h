#pragma once
// Surface look of a renderer's submesh. Shared by reference between renderers (fragments of one
// building share their two materials), so changing `color` of a shared material recolours all
// of its users, which is what the fade of a character relies on.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

struct Material {
  std::string name;
  Vector4 color{1.0f};                 ///< base colour, linear RGBA; alpha < 1 draws blended
  std::shared_ptr<Texture> texture;    ///< optional; multiplied with `color`
  bool castsShadows = true;
  bool unlit = false;                  ///< ignores light and shadow (glowing bits, markers)
  /// Also draws the cut-plane highlight: a glowing band where the surface meets the plane
  /// through the vector "CutPlaneOrigin" with normal "CutPlaneNormal" (x, y, z of each, world
  /// space). An origin with a non-finite component, or a missing one, draws no band.
  bool cutPlaneHighlight = false;
  /// Vector properties by name, read by the passes that know them (see cutPlaneHighlight).
  std::vector<std::pair<std::string, Vector4>> vectors;

  bool IsTransparent() const { return color.a < 0.999f; }

  /// Sets the vector property `property`, adding it when it is new.
  void SetVector(std::string_view property, const Vector4& value) {
    for (auto& [key, stored] : vectors) {
      if (key == property) {
        stored = value;
        return;
      }
    }
    vectors.emplace_back(std::string(property), value);
  }
  /// The vector property `property`, or (0, 0, 0, 0) when it was never set.
  Vector4 GetVector(std::string_view property) const {
    for (const auto& [key, stored] : vectors) {
      if (key == property) return stored;
    }
    return Vector4(0.0f);
  }
  bool HasVector(std::string_view property) const {
    for (const auto& entry : vectors) {
      if (entry.first == property) return true;
    }
    return false;
  }
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, const Vector4& color) {
  auto material = std::make_shared<Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

}  // namespace platform
