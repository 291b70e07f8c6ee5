#pragma once
// An RGBA8 image on the CPU with a GPU copy made on first use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// Loads a PNG (or any format stb_image reads); null with a message naming the file on error.
  static std::shared_ptr<Texture> Load(const std::string& path, std::string& error);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return rgba_; }
  /// The GL texture name, uploading the pixels the first time (needs a current context).
  unsigned GpuHandle() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  mutable unsigned handle_ = 0;
};

}  // namespace platform
