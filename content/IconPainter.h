#pragma once
// Paints UI icons at start so no image files ship: a colour function of a point in -1..1 (y up)
// returns straight RGBA with alpha 0 outside the shape; 4 x 4 samples a pixel smooth the edges.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace game::content {

inline constexpr int kIconPixels = 64;

template <class Shade>
std::shared_ptr<platform::Texture> PaintIcon(Shade shade, int pixels = kIconPixels) {
  using platform::Vector2;
  using platform::Vector3;
  using platform::Vector4;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(pixels) * pixels * 4);
  constexpr int kSamples = 4;
  for (int y = 0; y < pixels; ++y) {
    for (int x = 0; x < pixels; ++x) {
      Vector4 sum(0.0f);
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vector2 p((static_cast<float>(x) + (sx + 0.5f) / kSamples) / pixels * 2.0f - 1.0f,
                          1.0f - (static_cast<float>(y) + (sy + 0.5f) / kSamples) / pixels * 2.0f);
          const Vector4 c = shade(p);
          sum += Vector4(Vector3(c) * c.a, c.a);  // premultiplied while averaging
        }
      sum /= static_cast<float>(kSamples * kSamples);
      const Vector3 colour = sum.a > 0.0f ? Vector3(sum) / sum.a : Vector3(0.0f);
      std::uint8_t* out = &rgba[(static_cast<size_t>(y) * pixels + x) * 4];
      for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f + 0.5f);
      out[3] = static_cast<std::uint8_t>(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return std::make_shared<platform::Texture>(pixels, pixels, std::move(rgba));
}

}  // namespace game::content
