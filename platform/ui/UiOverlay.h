#pragma once
// Draws the UI over the 3D image: every active canvas's images, labels and buttons in layout
// order through Dear ImGui's draw lists, and on F1 the developer inspector (scene tree, active
// flags, component fields through their Visit, time scale, frame time); on F3 the frame-time
// read-out (frames per second; logic, physics and drawing in milliseconds, FrameTimes.h) at the
// left edge below the HUD's top rows. Owns the ImGui context.

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/UiGlRenderer.h"

struct ImGuiContext;
struct ImFont;
struct ImDrawList;

namespace platform {

class GameObject;
struct UiElement;

class UiOverlay final : public RenderOverlay {
 public:
  UiOverlay() = default;
  ~UiOverlay() override;
  UiOverlay(const UiOverlay&) = delete;
  UiOverlay& operator=(const UiOverlay&) = delete;

  /// Creates the ImGui context, loads the fonts and the GL pass (needs a current context).
  bool Initialize(std::string& error);
  void PrepareOverlay(int width, int height, ScreenChanges& changes) override;
  void DrawOverlay(int width, int height, const ScreenRect& clip) override;
  void WarmUp() override { gl_.WarmUp(); }

  bool inspectorOpen = false;
  bool frameTimesShown = false;

 private:
  void DrawElement(ImDrawList& list, const UiElement& element, float height);
  void DrawInspector();
  void DrawFrameTimes(ImDrawList& list);
  void FeedInput(int width, int height);
  /// Adds what was drawn into `list` from `firstVertex` and `firstCommand` on as one part.
  static void AddChange(const ImDrawList& list, int firstVertex, int firstCommand, int height,
                        ScreenChanges& changes);

  ImGuiContext* context_ = nullptr;
  ImFont* gameFont_ = nullptr;
  ImFont* inspectorFont_ = nullptr;
  UiGlRenderer gl_;
  bool prepared_ = false;  ///< PrepareOverlay has built draw data (DrawOverlay draws the last)
};

}  // namespace platform
