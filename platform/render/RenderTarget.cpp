/*
 * Owns a colour texture and a depth buffer joined in one framebuffer, and moves the colour to
 * memory, to another target or to the window. Resize must come first, as it creates the GL
 * objects; the other methods rely on them. All of it, the destructor included, needs the owning GL
 * context to be current.
 */
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <cstring>

namespace platform {

RenderTarget::~RenderTarget() { Release(); }

// Clearing the names and the size makes a second call do nothing and makes the next Resize
// allocate anew.
void RenderTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (color_ != 0) glDeleteTextures(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void RenderTarget::Resize(int width, int height) {
  // The framebuffer test lets the first call through even for a size of 0 x 0, which a new target
  // already reports.
  if (width == width_ && height == height_ && framebuffer_ != 0) return;
  Release();
  width_ = width;
  height_ = height;
  // The new storage has undefined contents, so no renderer may take it for its last frame and
  // redraw only parts.
  contentMark_ = 0;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth alone, as floats: nothing draws with a stencil, and a software rasteriser tests and
  // writes a plain float depth with fewer steps than a depth packed beside stencil bits.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
  glGenFramebuffers(1, &framebuffer_);
  // The framebuffer stays bound afterwards, but the viewport is left as it was; Bind sets both.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  rgba.resize(rowBytes * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Rows are packed without padding, matching rowBytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL hands rows out bottom first; image files want the top row first.
  std::vector<std::uint8_t> row(rowBytes);
  // Swaps rows from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and the middle one
  // stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* top = rgba.data() + rowBytes * static_cast<size_t>(y);
    std::uint8_t* bottom = rgba.data() + rowBytes * static_cast<size_t>(height_ - 1 - y);
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
}

void RenderTarget::CopyColorTo(const RenderTarget& to, int x0, int y0, int x1, int y1) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer_);
  // Source and destination rectangles are the same, so pixels are copied one to one without
  // filtering.
  glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Also sets the viewport, so the caller can go on drawing over the copy.
  to.Bind();
}

void RenderTarget::BlitToDefault(int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Linear filtering smooths the image when the window's size differs from the target's.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
