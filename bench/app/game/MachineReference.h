#pragma once
// How fast this machine draws right now, told by a fixed drawing job that none of the game's or
// the renderer's code takes part in: the frame budget's figures are read beside it, since these
// machines run at half speed for stretches and a frame's milliseconds alone cannot tell a
// slower frame from a slower machine.
//
// The job: 6 screen-wide sheets of 2,048 triangles each, one behind the other, drawn near to far
// with a depth test and a lit, fogged shader into an off-screen 540 x 960 target, then finished.
// Its geometry and its pixels stand in for a busy frame; it never changes with the renderer.

#include <string>
#include <vector>

#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"

namespace game {

class MachineReference {
 public:
  MachineReference() = default;
  ~MachineReference();
  MachineReference(const MachineReference&) = delete;
  MachineReference& operator=(const MachineReference&) = delete;

  /// Builds the job in the current GL context; false with why.
  bool Initialize(int width, int height, std::string& error);
  /// Draws the job `times` times and keeps each time, in ms.
  void Measure(int times);
  /// The median of every time kept so far; 0 before any.
  double MedianMs() const;

 private:
  void DrawOnce() const;

  platform::Shader shader_;
  platform::RenderTarget target_;
  unsigned vertexArray_ = 0, vertexBuffer_ = 0;
  int vertexCount_ = 0;
  std::vector<double> ms_;
};

}  // namespace game
