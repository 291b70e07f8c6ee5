#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GlTestContext.h"

namespace platform {
namespace {

// The smaller levels are made on the CPU: each texel is the mean of the 2 x 2 above it, down to
// one texel, also for sides that are not powers of two.
TEST(TextureTest, MipLevelsAverageTheLevelAboveDownToOneTexel) {
  ASSERT_NE(testing::SharedGlContext(), nullptr);
  // 4 x 2: a white left half and a black right half, opaque.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t v = x < 2 ? 255 : 0;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  const Texture texture(4, 2, rgba);
  glBindTexture(GL_TEXTURE_2D, texture.GpuHandle());
  const struct {
    int level, width, height;
    std::vector<std::uint8_t> red;  // of each texel, row by row
  } levels[] = {{1, 2, 1, {255, 0}}, {2, 1, 1, {128}}};
  for (const auto& l : levels) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, l.width) << l.level;
    EXPECT_EQ(height, l.height) << l.level;
    std::vector<std::uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, l.level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (size_t i = 0; i < l.red.size(); ++i) {
      EXPECT_EQ(texels[i * 4], l.red[i]) << "level " << l.level << " texel " << i;
      EXPECT_EQ(texels[i * 4 + 3], 255) << "alpha stays";
    }
  }
  GLint levelThree = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &levelThree);
  EXPECT_EQ(levelThree, 0) << "no level past 1 x 1";
}

}  // namespace
}  // namespace platform
