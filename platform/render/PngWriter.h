#pragma once
// Writes RGBA8 images as PNG files (screenshots).

#include <cstdint>
#include <span>
#include <string>

namespace platform {

/// Writes `rgba` (top row first, width * height * 4 bytes) to `path`. Returns false with a
/// message naming the file when the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error);

}  // namespace platform
