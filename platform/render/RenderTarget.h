#pragma once
// An off-screen colour + depth framebuffer. Headless frames are drawn here and read back for
// screenshots; the window draws its frame here too and blits it, so both paths share one image.

#include <cstdint>
#include <vector>

namespace platform {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// (Re)allocates the attachments when the size changes; a no-op for the same size.
  void Resize(int width, int height);
  void Bind() const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Copies the colour attachment into `rgba`, top row first (the order image files use).
  void ReadPixels(std::vector<std::uint8_t>& rgba) const;
  /// Copies the colour of pixels [x0, x1) x [y0, y1) to the same place of `to` (the same size)
  /// and leaves `to` bound; the scissor must be off.
  void CopyColorTo(const RenderTarget& to, int x0, int y0, int x1, int y1) const;
  /// Copies the colour attachment to framebuffer 0 of the current context, scaled to its size.
  void BlitToDefault(int windowWidth, int windowHeight) const;
  /// Who drew the image now held: a renderer sets its own mark after a frame and may redraw
  /// only what changed while the mark is still its own. 0 after a resize (nothing drawn).
  std::uint64_t ContentMark() const { return contentMark_; }
  void SetContentMark(std::uint64_t mark) { contentMark_ = mark; }

 private:
  void Release();
  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t contentMark_ = 0;
};

}  // namespace platform
