#pragma once
// Draws Dear ImGui's draw data (the game UI and the inspector) with our own small GL 3.3 pass,
// through the same libepoxy loader as the renderer, so it works on the window's context and on
// the headless EGL one alike. Owns the font atlas texture.

#include <string>

#include "platform/render/ScreenChanges.h"
#include "platform/render/Shader.h"

struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace platform {

class UiGlRenderer {
 public:
  UiGlRenderer() = default;
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  /// Builds the shader and uploads the current ImGui context's font atlas.
  bool Initialize(std::string& error);
  /// Draws into the bound framebuffer of `width` x `height` pixels.
  /// Draws `data` over the bound target, nothing outside `clip`.
  void Draw(const ImDrawData& data, int width, int height, const ScreenRect& clip);
  /// Draws a quad with the font atlas and with mipmapped pictures (of a power-of-two size and
  /// another) into the bound framebuffer, so that a software driver compiles their programs now.
  void WarmUp();

 private:
  void BeginDraw(int width, int height);
  void EndDraw();
  void DrawCommand(const ImDrawList& list, const ImDrawCmd& command, bool fontAtlas, const ScreenRect& scissor,
                   int height);

  Shader shader_;
  Shader solid_;  ///< filled shapes: the vertex colour alone
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  unsigned fontTexture_ = 0;
};

}  // namespace platform
