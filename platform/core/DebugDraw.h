#pragma once
// The debug view: world-space lines that services draw over the scene while it is on (the
// developer inspector turns it on with F1). A service registers a source once; the renderer asks
// every source for its lines each frame the view is on, into one reused buffer.

#include <algorithm>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct DebugDrawLine {
  Vector3 from{0.0f};
  Vector3 to{0.0f};
  Vector4 color{1.0f};
};

class DebugDraw {
 public:
  using Source = void (*)(std::vector<DebugDrawLine>& out);

  static inline bool enabled = false;

  static void AddSource(Source source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
  }
  static void RemoveSource(Source source) { std::erase(sources_, source); }
  /// Every source's lines, appended to `out`.
  static void Collect(std::vector<DebugDrawLine>& out) {
    for (Source source : sources_) source(out);
  }

 private:
  static inline std::vector<Source> sources_;
};

}  // namespace platform
