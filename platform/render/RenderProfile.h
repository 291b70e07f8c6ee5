#pragma once
// Per-pass figures of many frames drawn with the renderer's profiling on: for each pass the mean
// and the worst time, draw calls, primitives and pixels covered per screen pixel (overdraw), and
// the slowest frames with their passes, to tell a spike from a steady cost.
//
// Any program that draws with a RenderSystem collects one when TOWNBUSTER_RENDER_PROFILE=1 is
// set and prints its report to standard error at the end, e.g.
//   TOWNBUSTER_RENDER_PROFILE=1 build/bin/bench_destruction --benchmark_filter='drawn:1'

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class RenderProfile {
 public:
  struct PassSummary {
    double meanMilliseconds = 0.0;
    double worstMilliseconds = 0.0;
    size_t worstFrame = 0;
    double meanDrawCalls = 0.0;
    double meanPrimitives = 0.0;
    double meanCoverage = 0.0;  ///< samples per screen pixel: 1 is the screen covered once
  };

  /// `pixels`: the target's pixel count, the unit of coverage.
  explicit RenderProfile(int pixels, size_t expectedFrames = 1024);

  void Add(const RenderStats& stats);
  void Clear() { frames_.clear(); }
  size_t FrameCount() const { return frames_.size(); }
  /// The sum of frame `frame`'s passes.
  double FrameMilliseconds(size_t frame) const;
  PassSummary Summary(RenderPass pass) const;
  /// A table of every pass and the `slowestFrames` slowest frames pass by pass.
  std::string Report(size_t slowestFrames = 5) const;

 private:
  using Frame = std::array<PassStats, kRenderPassCount>;
  double pixels_;
  std::vector<Frame> frames_;
};

}  // namespace platform
