#pragma once
// An OpenGL 3.3 core context without a window, for screenshots, tests and benchmarks on machines
// without a display. It uses EGL on Mesa's surfaceless platform, so it needs no X server, no
// Wayland compositor and no GPU (llvmpipe rasterises on the CPU). Draw into a RenderTarget: a
// surfaceless context has no default framebuffer.

#include <memory>
#include <string>

namespace platform {

class HeadlessGlContext {
 public:
  /// Creates and makes current a new context; on failure returns null and says why in `error`.
  static std::unique_ptr<HeadlessGlContext> Create(std::string& error);
  ~HeadlessGlContext();
  HeadlessGlContext(const HeadlessGlContext&) = delete;
  HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

  void MakeCurrent();
  /// The GL renderer string ("llvmpipe (...)" on Mesa's software rasteriser).
  std::string RendererName() const;

 private:
  HeadlessGlContext() = default;
  void* display_ = nullptr;  ///< EGLDisplay
  void* context_ = nullptr;  ///< EGLContext
};

}  // namespace platform
