/*
 * Holds decoded RGBA pixels and uploads them, with a full mipmap chain, the first time the GL name
 * is asked for. Load goes through stb_image and needs no GL context; GpuHandle does, and so does
 * destroying a texture that was uploaded. The pixels stay in memory after the upload.
 */
#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>

namespace platform {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::~Texture() {
  if (handle_ != 0) glDeleteTextures(1, &handle_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels makes stb_image expand grey or RGB files, so the size below is width *
  // height * 4 whatever the file holds; `channels` gets the file's own count.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    error = "image \"" + path + "\": " + stbi_failure_reason();
    return nullptr;
  }
  std::vector<std::uint8_t> pixels(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(width, height, std::move(pixels));
}

unsigned Texture::GpuHandle() const {
  if (handle_ != 0) return handle_;
  glGenTextures(1, &handle_);
  glBindTexture(GL_TEXTURE_2D, handle_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The smaller levels are averaged here rather than by glGenerateMipmap: a software driver
  // does that with a blit program of its own, compiled on first use, mid-game.
  int width = width_, height = height_, level = 0;
  std::vector<std::uint8_t> current = rgba_, next;
  while (true) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, current.data());
    if (width == 1 && height == 1) break;
    // Each side halves but stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1, where the loop
    // ends.
    const int nextWidth = std::max(1, width / 2), nextHeight = std::max(1, height / 2);
    next.assign(static_cast<size_t>(nextWidth) * nextHeight * 4, 0);
    for (int y = 0; y < nextHeight; ++y) {
      for (int x = 0; x < nextWidth; ++x) {
        // Clamping repeats the only row or column once a side has shrunk to 1.
        const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int c = 0; c < 4; ++c) {
          const auto at = [&](int px, int py) {
            return static_cast<int>(current[(static_cast<size_t>(py) * width + px) * 4 + c]);
          };
          // Adding 2 before dividing by 4 rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 /
          // 4 gives 11.
          next[(static_cast<size_t>(y) * nextWidth + x) * 4 + c] =
              static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
      }
    }
    current.swap(next);
    width = nextWidth;
    height = nextHeight;
    ++level;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return handle_;
}

}  // namespace platform
