/*
 * Turns ImGui's draw lists into GL draw calls, with one program that samples a texture and a
 * cheaper one that only writes the vertex colour. Initialize has to run first, with a GL context
 * current and the fonts already added to the ImGui context, because it uploads the atlas and gives
 * ImGui its handle. Draw then uploads one list at a time, turns a command's clip rectangle into a
 * scissor box and passes the command to DrawCommand, which chooses the program per run of
 * triangles. BeginDraw and EndDraw bracket the GL state that Draw and WarmUp share.
 */
#include "platform/ui/UiGlRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

namespace {

// The attribute locations 0, 1 and 2 have to match the pointers set up in Initialize.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Atlas texels are white with the glyph's coverage in alpha, so the product gives text the vertex
// colour and pictures their tint.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Filled shapes read the font atlas's white texel: the same colour without the lookup, which is
// half the cost of a large panel on a software rasteriser.
constexpr const char* kSolidFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// ImDrawIdx may be built as 16 or 32 bits wide; taking the GL type from its size keeps the two in
// step.
constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// Exact float comparison works here because ImGui copies the white texel's coordinates unchanged
// into the vertices of filled shapes.
bool IsWhite(const ImDrawVert& vertex, const ImVec2& white) {
  return vertex.uv.x == white.x && vertex.uv.y == white.y;
}

}  // namespace

// Handles stay 0 until Initialize creates them, so an object that never got that far makes no GL
// calls here. Otherwise the context that owns them must be current.
UiGlRenderer::~UiGlRenderer() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
  if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
}

bool UiGlRenderer::Initialize(std::string& error) {
  if (!shader_.Build("ui", kVertex, kFragment, error) || !solid_.Build("ui solid", kVertex, kSolidFragment, error))
    return false;
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // The vertex array records the index buffer binding and the attribute pointers that follow, so
  // it has to be bound before them.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the four colour bytes to 0 to 1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // The atlas has no mipmaps; GL's default minifying filter expects them and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Font commands carry this handle from now on, and Draw compares against it to recognise them.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
  return true;
}

void UiGlRenderer::BeginDraw(int width, int height) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  // ImGui works top-down in pixels.
  const Matrix4x4 projection = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
  // Uniforms belong to one program, so both need the projection. The textured program comes last
  // and is the one in use on return, which WarmUp's first draws rely on.
  solid_.Use();
  Shader::Set(solid_.Location("uProjection"), projection);
  shader_.Use();
  Shader::Set(shader_.Location("uProjection"), projection);
  Shader::Set(shader_.Location("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
}

// The scissor test would also cut later clears and draws. Depth test and culling stay off and the
// viewport stays as set, so a following pass has to set its own.
void UiGlRenderer::EndDraw() {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Paints an 8 x 8 corner of the target, so it belongs before a frame's real drawing. The pictures
// are 2 x 2 and 3 x 3 in RGBA, hence 16 and 36 bytes.
void UiGlRenderer::WarmUp() {
  if (!shader_.IsValid()) return;
  BeginDraw(8, 8);
  glScissor(0, 0, 8, 8);
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  const ImDrawVert quad[4] = {{ImVec2(0, 0), ImVec2(0, 0), white}, {ImVec2(8, 0), ImVec2(1, 0), white},
                              {ImVec2(8, 8), ImVec2(1, 1), white}, {ImVec2(0, 8), ImVec2(0, 1), white}};
  const ImDrawIdx indices[6] = {0, 1, 2, 0, 2, 3};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
  const Texture powerOfTwo(2, 2, std::vector<std::uint8_t>(16, 255));
  const Texture otherSize(3, 3, std::vector<std::uint8_t>(36, 255));
  for (const unsigned texture : {fontTexture_, powerOfTwo.GpuHandle(), otherSize.GpuHandle()}) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, 6, kIndexType, nullptr);
  }
  solid_.Use();
  glDrawElements(GL_TRIANGLES, 6, kIndexType, nullptr);
  EndDraw();
}

// With the font atlas, the command's triangles go in runs: those whose corners all sit on the
// white texel with the solid program, the others (glyphs) with the textured one, in order. A run
// wholly outside `scissor` (a frame drawn in part, a window's far side) is left out: its vertices
// would be transformed and clipped for nothing.
void UiGlRenderer::DrawCommand(const ImDrawList& list, const ImDrawCmd& command, bool fontAtlas,
                               const ScreenRect& scissor, int height) {
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
  // Pictures never count as solid: their coordinates could equal the white texel's by chance while
  // the texture holds something else there.
  const auto solidAt = [&](unsigned first) {
    return fontAtlas && IsWhite(vertices[indices[first]], white) && IsWhite(vertices[indices[first + 1]], white) &&
           IsWhite(vertices[indices[first + 2]], white);
  };
  unsigned start = 0;
  while (start + 2 < command.ElemCount) {
    const bool solid = solidAt(start);
    // Triangles that go solid, solid, glyph, solid (12 indices) become the runs 0 to 6, 6 to 9 and
    // 9 to 12. Merging the solid ones across the glyph would change what is blended over what.
    unsigned end = start + 3;
    while (end + 2 < command.ElemCount && solidAt(end) == solid) end += 3;
    // Bounds in ImGui's top-down pixels, flipped below for the scissor's rows: in a target 100
    // high, y from 10.2 to 20.7 reaches rows 78 to 91.
    ImVec2 low(vertices[indices[start]].pos), high(low);
    for (unsigned i = start; i < end; ++i) {
      const ImVec2& at = vertices[indices[i]].pos;
      low = ImVec2(std::min(low.x, at.x), std::min(low.y, at.y));
      high = ImVec2(std::max(high.x, at.x), std::max(high.y, at.y));
    }
    // Rows from the bottom, and a pixel of slack for the rasteriser's rounding.
    const ScreenRect reach{static_cast<int>(std::floor(low.x)) - 1, height - static_cast<int>(std::ceil(high.y)) - 1,
                           static_cast<int>(std::ceil(high.x)) + 1, height - static_cast<int>(std::floor(low.y)) + 1};
    if (ScreenRect::Intersection(reach, scissor).Empty()) {
      start = end;
      continue;
    }
    (solid ? solid_ : shader_).Use();
    // The offset into the index buffer is in bytes: IdxOffset 300 and start 6 with 2-byte indices
    // give 612. The indices count from VtxOffset, so it has to be passed as base vertex.
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(end - start), kIndexType,
                             reinterpret_cast<void*>((command.IdxOffset + start) * sizeof(ImDrawIdx)),
                             static_cast<GLint>(command.VtxOffset));
    start = end;
  }
}

void UiGlRenderer::Draw(const ImDrawData& data, int width, int height, const ScreenRect& clip) {
  if (data.CmdListsCount == 0 || clip.Empty()) return;
  BeginDraw(width, height);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    // The buffers hold one list at a time, so a list's commands must be drawn before the next
    // upload replaces them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& command : list->CmdBuffer) {
      // Callback entries carry no triangles to draw; the callback is not called.
      if (command.UserCallback != nullptr) continue;
      const ImVec4 own = command.ClipRect;
      const auto h = static_cast<float>(height);
      // ClipRect holds left, top, right, bottom from the top; GL counts rows from the bottom. At
      // height 720, (10, 20, 110, 60) becomes x 10 to 110 and y 660 to 700.
      const int x = static_cast<int>(own.x), y = static_cast<int>(h - own.w);
      const ScreenRect scissor = ScreenRect::Intersection(
          clip, {x, y, x + static_cast<int>(own.z - own.x), y + static_cast<int>(own.w - own.y)});
      if (scissor.Empty()) continue;
      glScissor(scissor.x0, scissor.y0, scissor.x1 - scissor.x0, scissor.y1 - scissor.y0);
      const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(command.GetTexID()));
      glBindTexture(GL_TEXTURE_2D, texture);
      DrawCommand(*list, command, texture == fontTexture_, scissor, height);
    }
  }
  EndDraw();
}

}  // namespace platform
