/*
 * Runs the UI's frame on one ImGui context, from input to draw data. Initialize loads the fonts
 * before the GL side, which uploads the atlas built from them. PrepareOverlay then feeds the
 * input, lays out the elements, draws them into ImGui's background list and reports to
 * ScreenChanges what each one covers; the inspector's window and the frame times come on top.
 * DrawOverlay only replays the finished draw data within a clip, so it may run several times for
 * one prepared frame.
 */
#include "platform/ui/UiOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/core/DebugDraw.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiLayout.h"

namespace platform {

// A variable that is set but empty counts as unset. The path needs no trailing slash, as
// Initialize adds one.
std::string FontDirectory() {
  const char* overridden = std::getenv("TOWNBUSTER_FONT_DIR");
  return overridden != nullptr && *overridden != '\0' ? overridden : kDefaultFontDirectory;
}

namespace {

// Glyphs are rasterised once at this size and scaled for each label; large enough that the
// biggest HUD texts stay sharp on a phone-sized window.
constexpr float kGameFontPixels = 64.0f;
constexpr float kInspectorFontPixels = 15.0f;

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128. The clamp comes first,
// so a channel above 1 cannot spill into its neighbour.
ImU32 ToColor(const Vector4& c) {
  const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Must pack the handle the way UiGlRenderer::Draw unpacks it.
ImTextureID TextureId(const Texture& texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.GpuHandle()));
}

// Horizontal and vertical placement of an alignment: 0 start, 0.5 middle, 1 end.
ImVec2 AlignmentFactors(TextAlignment alignment) {
  // Relies on TextAlignment listing three columns per row: LowerCenter is 7, so 7 % 3 = 1 gives
  // 0.5 across and 7 / 3 = 2 gives 1 down.
  const int index = static_cast<int>(alignment);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

// The wedge is drawn larger than the rect and clipped to it. A radius of 0.75 of the longer side
// reaches past the corners, which in a square lie about 0.707 of a side from the centre. An amount
// of 0.25 sweeps from the top to the right in 12 segments.
void DrawRadialFill(ImDrawList& list, const ImVec2& min, const ImVec2& max, float amount, ImU32 color) {
  const ImVec2 center((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  const float radius = std::max(max.x - min.x, max.y - min.y) * 0.75f;
  const float start = -1.5707963f;  // top, then clockwise on screen
  const float end = start + amount * 6.2831853f;
  list.PushClipRect(min, max, true);
  // The centre has to be the first point: the fill fans its triangles out from there, which also
  // covers wedges of more than half a turn.
  list.PathLineTo(center);
  list.PathArcTo(center, radius, start, end, std::max(8, static_cast<int>(amount * 48.0f)));
  list.PathFillConvex(color);
  list.PopClipRect();
}

}  // namespace

UiOverlay::~UiOverlay() {
  if (context_ != nullptr) ImGui::DestroyContext(context_);
}

bool UiOverlay::Initialize(std::string& error) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the inspector keeps no layout file in the working folder
  io.LogFilename = nullptr;
  const std::string directory = FontDirectory();
  const std::string gamePath = directory + "/" + kGameFontFile;
  const std::string inspectorPath = directory + "/" + kInspectorFontFile;
  // Checked up front to give a useful message, since ImGui asserts on a font file it cannot open.
  // The inspector's font is optional and falls back to ImGui's built-in one.
  if (!std::filesystem::exists(gamePath)) {
    error = "UI font \"" + gamePath + "\" is missing: install fonts-dejavu-core or point "
            "TOWNBUSTER_FONT_DIR at a folder with " + kGameFontFile;
    return false;
  }
  gameFont_ = io.Fonts->AddFontFromFileTTF(gamePath.c_str(), kGameFontPixels);
  inspectorFont_ = std::filesystem::exists(inspectorPath)
                       ? io.Fonts->AddFontFromFileTTF(inspectorPath.c_str(), kInspectorFontPixels)
                       : io.Fonts->AddFontDefault();
  if (gameFont_ == nullptr || inspectorFont_ == nullptr || !io.Fonts->Build()) {
    error = "UI font \"" + gamePath + "\" cannot be read";
    return false;
  }
  ImGui::StyleColorsDark();
  return gl_.Initialize(error);
}

// Has to run before NewFrame, which takes size, time step and mouse from these fields.
void UiOverlay::FeedInput(int width, int height) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // ImGui requires a positive time step, so a frame without one counts as 1/60 s.
  io.DeltaTime = Time::unscaledDeltaTime > 0.0f ? Time::unscaledDeltaTime : 1.0f / 60.0f;
  const Vector2 pointer = Input::PointerPosition();
  io.MousePos = ImVec2(pointer.x, static_cast<float>(height) - pointer.y);
  // Including the press itself keeps a tap that begins and ends within one frame from being lost.
  io.MouseDown[0] = Input::PointerHeld() || Input::PointerPressed();
  if (Input::KeyPressed(Key::F1)) inspectorOpen = !inspectorOpen;
  DebugDraw::enabled = inspectorOpen;  // the debug lines show with the inspector
  if (Input::KeyPressed(Key::F3)) frameTimesShown = !frameTimesShown;
}

void UiOverlay::DrawFrameTimes(ImDrawList& list) {
  char text[160];
  std::snprintf(text, sizeof text, "%.0f fps\nlogic %.2f ms\nphysics %.2f ms\ndrawing %.2f ms",
                FrameTimes::FramesPerSecond(), FrameTimes::LogicMs(), FrameTimes::PhysicsMs(), FrameTimes::DrawingMs());
  ImFont* font = inspectorFont_ != nullptr ? inspectorFont_ : gameFont_;
  const float size = kInspectorFontPixels * 1.2f;
  // Under the HUD's top rows, at the left edge, where the game shows nothing of its own.
  const ImVec2 at(8.0f, ImGui::GetIO().DisplaySize.y * 0.22f);
  // The huge width limit and the zero wrap width leave the lines uncut, so the box drawn behind
  // them fits the text.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
  list.AddRectFilled(ImVec2(at.x - 4.0f, at.y - 4.0f), ImVec2(at.x + extent.x + 4.0f, at.y + extent.y + 4.0f),
                     IM_COL32(0, 0, 0, 160), 4.0f);
  list.AddText(font, size, at, IM_COL32(255, 255, 255, 255), text);
}

void UiOverlay::DrawElement(ImDrawList& list, const UiElement& element, float height) {
  // ImGui's y runs down from the top; the layout's runs up from the bottom.
  const ImVec2 min(element.pixels.min.x, height - element.pixels.max.y);
  // Flipping swaps the edges: at height 1000, an element from y 100 to 300 runs from 700 to 900
  // here.
  const ImVec2 max(element.pixels.max.x, height - element.pixels.min.y);
  if (const Image* image = element.image) {
    Vector4 color = image->color;
    // The tints multiply the image's own colour, and the disabled one wins over the pressed one. A
    // button without an image shows neither.
    if (const Button* button = element.button) {
      if (!button->interactable) color *= button->disabledTint;
      else if (EventSystem::IsPressed(button)) color *= button->pressedTint;
    }
    const float amount = std::clamp(image->fillAmount, 0.0f, 1.0f);
    const Texture* sprite = image->sprite.empty() ? nullptr : SpriteRegistry::Find(image->sprite);
    if (amount > 0.0f && image->fillMethod == ImageFillMethod::Horizontal) {
      // The rect and the picture's u range are cut by the same amount, so the picture is cropped
      // and not squeezed: 0.25 of a 200-pixel image shows its left quarter, 50 pixels wide.
      const ImVec2 fillMax(min.x + (max.x - min.x) * amount, max.y);
      if (sprite != nullptr)
        list.AddImage(TextureId(*sprite), min, fillMax, ImVec2(0, 0), ImVec2(amount, 1), ToColor(color));
      else
        list.AddRectFilled(min, fillMax, ToColor(color), image->cornerRadius * element.scale);
    } else if (amount > 0.0f) {
      DrawRadialFill(list, min, max, amount, ToColor(color));
    }
  }
  if (const TextLabel* label = element.label; label != nullptr && !label->text.empty()) {
    const float size = label->fontSize * element.scale;
    const ImVec2 factors = AlignmentFactors(label->alignment);
    // A trailing newline counts as one more, empty line and shifts centred text up.
    int lineCount = 1 + static_cast<int>(std::count(label->text.begin(), label->text.end(), '\n'));
    const float lineHeight = size;
    // The free height is shared out by the alignment: two 30-pixel lines in a 100-pixel rect,
    // centred, start 20 below its top. Text taller than the rect makes this negative and sticks
    // out.
    float y = min.y + ((max.y - min.y) - lineHeight * static_cast<float>(lineCount)) * factors.y;
    std::string_view rest(label->text);
    const ImU32 color = ToColor(label->color);
    // The rim takes its alpha from the label's, so both fade together.
    const ImU32 rim = ToColor(Vector4(0.0f, 0.0f, 0.0f, label->color.a * 0.6f));
    while (true) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      const ImVec2 extent = gameFont_->CalcTextSizeA(size, 1e9f, 0.0f, line.data(), line.data() + line.size());
      const ImVec2 at(min.x + ((max.x - min.x) - extent.x) * factors.x, y);
      if (label->outline) {
        const float o = std::max(1.0f, size * 0.05f);
        // Four shifted copies go under the text, so they must be added first; at size 64 they are
        // 3.2 pixels off.
        for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
          list.AddText(gameFont_, size, ImVec2(at.x + d.x, at.y + d.y), rim, line.data(), line.data() + line.size());
      }
      list.AddText(gameFont_, size, at, color, line.data(), line.data() + line.size());
      y += lineHeight;
      // Must come before the next step: npos + 1 wraps to 0, and the same text would be drawn
      // without end.
      if (end == std::string_view::npos) break;
      rest = rest.substr(end + 1);
    }
  }
}

// Each HUD element is a part of its own for the renderer's change tracking: its key is its
// vertices and the clip and texture of the commands it drew into, its rectangle their bounds.
void UiOverlay::PrepareOverlay(int width, int height, ScreenChanges& changes) {
  ImGui::SetCurrentContext(context_);
  FeedInput(width, height);
  ImGui::NewFrame();
  UiLayout::Update();
  ImDrawList& background = *ImGui::GetBackgroundDrawList();
  for (const UiElement& element : UiLayout::Elements()) {
    // The element may extend the command that is already last, so tracking starts at that one and
    // not after it; an empty list starts at 0.
    const int firstVertex = background.VtxBuffer.Size, firstCommand = std::max(0, background.CmdBuffer.Size - 1);
    DrawElement(background, element, static_cast<float>(height));
    AddChange(background, firstVertex, firstCommand, height, changes);
  }
  if (inspectorOpen) {
    DrawInspector();
    changes.MarkAll();  // a window to work in, not worth tracking
  }
  if (frameTimesShown) {
    ImDrawList& foreground = *ImGui::GetForegroundDrawList();
    const int firstVertex = foreground.VtxBuffer.Size, firstCommand = std::max(0, foreground.CmdBuffer.Size - 1);
    DrawFrameTimes(foreground);
    AddChange(foreground, firstVertex, firstCommand, height, changes);
  }
  // Closes the frame and makes the draw data available, so nothing can be drawn into the lists
  // after it.
  ImGui::Render();
  prepared_ = true;
}

void UiOverlay::AddChange(const ImDrawList& list, int firstVertex, int firstCommand, int height,
                          ScreenChanges& changes) {
  // Nothing was added, as for an empty label or a fill of 0, so there is nothing to report and no
  // vertex to read below.
  if (list.VtxBuffer.Size == firstVertex) return;
  const ImDrawVert* vertices = list.VtxBuffer.Data + firstVertex;
  const auto count = static_cast<size_t>(list.VtxBuffer.Size - firstVertex);
  // Position, texture coordinates and colour are all in these bytes, so moving, recolouring or
  // rewording an element gives another key. Clip and texture are chained in because the vertices
  // do not hold them.
  std::uint64_t key = HashBytes(vertices, count * sizeof(ImDrawVert), 5);
  for (int c = firstCommand; c < list.CmdBuffer.Size; ++c) {
    const ImDrawCmd& command = list.CmdBuffer[c];
    const std::uintptr_t texture = reinterpret_cast<std::uintptr_t>(command.GetTexID());
    key = HashBytes(&command.ClipRect, sizeof command.ClipRect, key);
    key = HashBytes(&texture, sizeof texture, key);
  }
  ImVec2 low(vertices[0].pos), high(vertices[0].pos);
  for (size_t i = 1; i < count; ++i) {
    low = ImVec2(std::min(low.x, vertices[i].pos.x), std::min(low.y, vertices[i].pos.y));
    high = ImVec2(std::max(high.x, vertices[i].pos.x), std::max(high.y, vertices[i].pos.y));
  }
  // ImGui's rows run down from the top; the image's from the bottom. A pixel of slack for the
  // rasteriser's rounding.
  const auto h = static_cast<float>(height);
  // Rounds outwards, then adds the slack: x from 4.5 to 9.5 becomes 3 to 11. The largest y is the
  // lowest row, so `high.y` gives the bottom edge.
  changes.Add(key, {static_cast<int>(std::floor(low.x)) - 1, static_cast<int>(std::floor(h - high.y)) - 1,
                    static_cast<int>(std::ceil(high.x)) + 1, static_cast<int>(std::ceil(h - low.y)) + 1});
}

// Called once for each part of the image a frame draws again, all from one PrepareOverlay: the
// UI's input and layout run once a frame.
void UiOverlay::DrawOverlay(int width, int height, const ScreenRect& clip) {
  // Before the first Render ImGui has no draw data to return, so a frame is prepared here and its
  // change list dropped.
  if (!prepared_) {
    ScreenChanges unused;
    PrepareOverlay(width, height, unused);
  }
  ImGui::SetCurrentContext(context_);
  gl_.Draw(*ImGui::GetDrawData(), width, height, clip);
}

}  // namespace platform
