/*
 * Keeps the per-pass figures of each added frame and turns them into means, worst cases and a text
 * report on request. Add only copies a frame's passes; Summary and FrameMilliseconds walk the
 * stored frames again at each call, so collecting stays cheap and the report carries the cost.
 * Frames are identified by their index since the last Clear, and the report prints these indices.
 */
#include "platform/render/RenderProfile.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace platform {

// At least one pixel, since coverage divides by this count.
RenderProfile::RenderProfile(int pixels, size_t expectedFrames)
    : pixels_(static_cast<double>(std::max(pixels, 1))) {
  frames_.reserve(expectedFrames);
}

void RenderProfile::Add(const RenderStats& stats) { frames_.push_back(stats.passes); }

// An index past the stored frames throws std::out_of_range, from at().
double RenderProfile::FrameMilliseconds(size_t frame) const {
  double sum = 0.0;
  for (const PassStats& pass : frames_.at(frame)) sum += pass.milliseconds;
  return sum;
}

RenderProfile::PassSummary RenderProfile::Summary(RenderPass pass) const {
  PassSummary summary;
  // No frames give all zeros instead of a division by zero below.
  if (frames_.empty()) return summary;
  const auto index = static_cast<size_t>(pass);
  for (size_t f = 0; f < frames_.size(); ++f) {
    const PassStats& stats = frames_[f][index];
    summary.meanMilliseconds += stats.milliseconds;
    summary.meanDrawCalls += stats.drawCalls;
    summary.meanPrimitives += static_cast<double>(stats.primitives);
    // Each frame adds its own ratio: 960000 samples on 480000 pixels add 2, the screen covered
    // twice.
    summary.meanCoverage += static_cast<double>(stats.samples) / pixels_;
    // Strictly greater, so among equal times the earliest frame is named, and a pass that never
    // took time keeps frame 0.
    if (stats.milliseconds > summary.worstMilliseconds) {
      summary.worstMilliseconds = stats.milliseconds;
      summary.worstFrame = f;
    }
  }
  // Up to here the mean fields held sums over the frames.
  const auto count = static_cast<double>(frames_.size());
  summary.meanMilliseconds /= count;
  summary.meanDrawCalls /= count;
  summary.meanPrimitives /= count;
  summary.meanCoverage /= count;
  return summary;
}

std::string RenderProfile::Report(size_t slowestFrames) const {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line,
                "render profile: %zu frames, every pass drained on its own (slower than plain frames)\n"
                "%-12s %8s %8s %6s %8s %11s %9s\n",
                frames_.size(), "pass", "mean ms", "worst ms", "frame", "draws", "primitives", "coverage");
  out += line;
  // Besides leaving out an empty table, this guards the median and the worst total below, which
  // need at least one frame.
  if (frames_.empty()) return out;
  for (int p = 0; p < kRenderPassCount; ++p) {
    const PassSummary s = Summary(static_cast<RenderPass>(p));
    std::snprintf(line, sizeof line, "%-12s %8.2f %8.2f %6zu %8.1f %11.0f %9.2f\n",
                  RenderPassName(static_cast<RenderPass>(p)), s.meanMilliseconds, s.worstMilliseconds,
                  s.worstFrame, s.meanDrawCalls, s.meanPrimitives, s.meanCoverage);
    out += line;
  }
  // Frame indices are sorted rather than the frames, so the report can still name each frame by
  // its place in time.
  std::vector<size_t> order(frames_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<double> totals(frames_.size());
  for (size_t f = 0; f < frames_.size(); ++f) totals[f] = FrameMilliseconds(f);
  const size_t shown = std::min(slowestFrames, order.size());
  // Only the first `shown` places need to be in order, slowest first; the rest stay unsorted.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&totals](size_t a, size_t b) { return totals[a] > totals[b]; });
  std::vector<double> sorted = totals;
  std::sort(sorted.begin(), sorted.end());
  // With an even count this is the upper of the two middle values: totals 1, 2, 3 and 10 give a
  // median of 3.
  std::snprintf(line, sizeof line, "frame total: median %.2f ms, worst %.2f ms\n", sorted[sorted.size() / 2],
                sorted.back());
  out += line;
  for (size_t k = 0; k < shown; ++k) {
    const size_t f = order[k];
    std::snprintf(line, sizeof line, "slow frame %zu: %.2f ms:", f, totals[f]);
    out += line;
    for (int p = 0; p < kRenderPassCount; ++p) {
      const PassStats& stats = frames_[f][static_cast<size_t>(p)];
      // Passes under half a millisecond are left out of the line but still count in its total, so
      // the listed times may add up to less.
      if (stats.milliseconds < 0.5) continue;
      std::snprintf(line, sizeof line, " %s %.2f (%d draws, %lld primitives, coverage %.2f)",
                    RenderPassName(static_cast<RenderPass>(p)), stats.milliseconds, stats.drawCalls,
                    static_cast<long long>(stats.primitives), static_cast<double>(stats.samples) / pixels_);
      out += line;
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform
