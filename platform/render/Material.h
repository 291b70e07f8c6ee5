#pragma once
// Surface look of a renderer's submesh. Shared by reference between renderers (fragments of one
// building share their two materials), so changing `color` of a shared material recolours all
// of its users, which is what the fade of a character relies on.

#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

struct Material {
  std::string name;
  Vector4 color{1.0f};                 ///< base colour, linear RGBA; alpha < 1 draws blended
  std::shared_ptr<Texture> texture;    ///< optional; multiplied with `color`
  bool castsShadows = true;
  bool unlit = false;                  ///< ignores light and shadow (glowing bits, markers)

  bool IsTransparent() const { return color.a < 0.999f; }
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, const Vector4& color) {
  auto material = std::make_shared<Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

}  // namespace platform
