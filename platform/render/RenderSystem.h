#pragma once
// The rendering service of the engine: at the frame's render step it draws the main camera's
// view of every active renderer, particle system and decal, then the overlays (UI), into an
// off-screen target; in windowed mode that image is shown in the window. The same image is what
// a screenshot saves, so headless screenshots and the window always agree.
//
// Headless runs without --screenshot register no RenderSystem at all (nothing is drawn).
//
// With TOWNBUSTER_RENDER_PROFILE=1 in the environment (or after EnableProfile) every frame is
// drawn pass by pass with the renderer's profiling on and collected; the report goes to
// standard error when the system is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/EngineService.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/HeadlessGlContext.h"
#include "platform/render/RenderProfile.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace platform {

class RenderSystem : public EngineService {
 public:
  /// Off-screen rendering of `width` x `height` pixels on an EGL surfaceless context.
  static std::unique_ptr<RenderSystem> CreateHeadless(int width, int height, std::string& error);
  /// Rendering into a new window (its context).
  static std::unique_ptr<RenderSystem> CreateWindowed(const WindowSettings& settings,
                                                      std::string& error);
  ~RenderSystem() override;

  void Render() override { RenderFrame(); }
  /// Draws one frame now (the Render hook calls it; tools and benchmarks may call it directly).
  void RenderFrame();
  /// The last frame's pixels, RGBA, top row first.
  void ReadPixels(std::vector<std::uint8_t>& rgba) const { target_.ReadPixels(rgba); }
  /// Writes the last frame as a PNG; false with a message naming the file on failure.
  bool SaveScreenshot(const std::string& path, std::string& error) const;

  /// Starts collecting per-pass figures (see RenderProfile); the report is printed at the end.
  void EnableProfile();
  const RenderProfile* profile() const { return profile_.get(); }

  Renderer& renderer() { return renderer_; }
  Window* window() { return window_.get(); }
  int width() const { return target_.Width(); }
  int height() const { return target_.Height(); }

 private:
  RenderSystem() = default;
  bool Initialize(int width, int height, std::string& error);
  void Submit();
  FrameSettings BuildFrameSettings() const;

  // Destroyed in reverse order: GL objects before the context that owns them.
  std::unique_ptr<HeadlessGlContext> headless_;
  std::unique_ptr<Window> window_;
  Renderer renderer_;
  RenderTarget target_;
  GpuMeshCache meshes_;
  Material defaultMaterial_;
  std::vector<ParticleInstance> particleScratch_;
  std::vector<DebugDrawLine> debugLines_;  ///< the debug view's lines, reused every frame
  std::unique_ptr<RenderProfile> profile_;
};

}  // namespace platform
