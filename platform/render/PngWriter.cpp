/*
 * Checks that a pixel buffer matches its stated dimensions, then has stb_image_write encode it as
 * a PNG, reporting failure through `error`.
 */
#include "platform/render/PngWriter.h"

#include <stb_image_write.h>

namespace platform {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error) {
  // stb receives only a pointer, so the length must be checked here; widening before multiplying
  // avoids int overflow.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "screenshot \"" + path + "\": image of " + std::to_string(width) + "x" +
            std::to_string(height) + " does not match its " + std::to_string(rgba.size()) +
            " bytes of pixels";
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    error = "screenshot \"" + path + "\": cannot write the file (missing folder or no permission?)";
    return false;
  }
  return true;
}

}  // namespace platform
