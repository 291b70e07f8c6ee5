#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

namespace platform {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::~Texture() {
  if (handle_ != 0) glDeleteTextures(1, &handle_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
  int width = 0, height = 0, channels = 0;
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba_.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return handle_;
}

}  // namespace platform
