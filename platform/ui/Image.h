#pragma once
// A UI image: a tint colour, the picture it shows and how much of it is filled (progress bars,
// timer rings). Layout and the fill method belong to the UI drawing and may sit beside these.

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

/// How `fillAmount` cuts the picture: Horizontal from the left edge, Radial360 clockwise from
/// the top around the centre.
enum class ImageFillMethod { Horizontal, Radial360 };

class Image : public Component {
 public:
  Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};  ///< RGBA, each 0 to 1
  std::string sprite;                     ///< name of the picture; empty shows a plain rect
  float fillAmount = 1.0f;                ///< 0 (nothing) to 1 (the whole picture)
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  float cornerRadius = 0.0f;   ///< canvas units; rounded panels and buttons
  bool raycastTarget = true;   ///< whether the image catches the pointer (blocks aiming)

  void Visit(Visitor& v) override {
    v.Field("color", color);
    v.Field("sprite", sprite);
    v.Field("fillAmount", fillAmount);
    v.Field("fillMethod", fillMethod);
    v.Field("cornerRadius", cornerRadius);
    v.Field("raycastTarget", raycastTarget);
  }
};

}  // namespace platform
