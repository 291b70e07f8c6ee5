/*
 * Times one fixed OpenGL draw by the wall clock. Initialize builds the shader, sizes the
 * off-screen target, uploads the vertices once and makes a first draw that is not recorded;
 * Measure then repeats that draw and appends each duration to ms_, from which MedianMs picks the
 * middle. Initialize must have succeeded before Measure is called, and the same GL context must be
 * current for both and for the destructor.
 */
#include "MachineReference.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

namespace game {
namespace {

// 32 x 32 quads make 2,048 triangles a sheet; six sheets make 12,288 triangles, or 36,864
// vertices.
constexpr int kCells = 32;  // a sheet is kCells x kCells quads
constexpr int kSheets = 6;  // one behind the other

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
out vec3 vWorld;
void main() {
  vWorld = aPosition;
  // A gentle wave, so that triangles are neither screen-aligned nor all alike.
  float z = aPosition.z + 0.02 * sin(aPosition.x * 9.0 + aPosition.y * 7.0);
  gl_Position = vec4(aPosition.xy * (1.0 + z), z, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 fragColor;
void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)) + vec3(0.0, 0.0, 1e-6));
  float light = 0.3 + 0.7 * max(dot(n, normalize(vec3(0.3, 0.8, 0.5))), 0.0);
  float fog = 1.0 - exp2(-vWorld.z * vWorld.z * 2.0);
  fragColor = vec4(mix(vec3(0.6, 0.5, 0.4) * light, vec3(0.8, 0.9, 1.0), fog), 1.0);
}
)";

// Sheets from near (z -0.9) to far, each a little larger than the screen.
std::vector<float> SheetVertices() {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(kSheets) * kCells * kCells * 6 * 3);
  for (int sheet = 0; sheet < kSheets; ++sheet) {
    // Steps of 0.3 give z = -0.9, -0.6, -0.3, 0, 0.3 and 0.6. The shader's wave adds at most 0.02
    // either way, so the sheets never cross in depth.
    const float z = -0.9f + 1.8f * static_cast<float>(sheet) / kSheets;
    for (int row = 0; row < kCells; ++row) {
      for (int col = 0; col < kCells; ++col) {
        const float x0 = -1.1f + 2.2f * col / kCells, x1 = -1.1f + 2.2f * (col + 1) / kCells;
        const float y0 = -1.1f + 2.2f * row / kCells, y1 = -1.1f + 2.2f * (row + 1) / kCells;
        for (const float p : {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z}) v.push_back(p);
      }
    }
  }
  return v;
}

}  // namespace

MachineReference::~MachineReference() {
  if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
}

bool MachineReference::Initialize(int width, int height, std::string& error) {
  if (!shader_.Build("machine reference", kVertex, kFragment, error)) return false;
  target_.Resize(width, height);
  const std::vector<float> vertices = SheetVertices();
  vertexCount_ = static_cast<int>(vertices.size() / 3);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The null pointer means offset 0 in the bound buffer; the vertex array remembers that buffer,
  // so DrawOnce binds only the array.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  DrawOnce();  // the driver builds its code for the job on the first draw
  return true;
}

void MachineReference::DrawOnce() const {
  target_.Bind();
  glViewport(0, 0, target_.Width(), target_.Height());
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // glClear obeys the scissor test and the depth and colour masks, so those are set before it.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  shader_.Use();
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
  glBindVertexArray(0);
  // Waits for the GPU, so the time taken in Measure covers the drawing itself and not just handing
  // over the commands.
  glFinish();
}

void MachineReference::Measure(int times) {
  for (int i = 0; i < times; ++i) {
    const auto start = std::chrono::steady_clock::now();
    DrawOnce();
    ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}

double MachineReference::MedianMs() const {
  if (ms_.empty()) return 0.0;
  std::vector<double> sorted = ms_;
  // Works on a copy, so ms_ keeps its order. An even count gives the upper middle value: 1, 2, 3,
  // 4 gives index 2, which is 3.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  return sorted[sorted.size() / 2];
}

}  // namespace game
