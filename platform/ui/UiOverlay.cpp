#include "platform/ui/UiOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/core/DebugDraw.h"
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

std::string FontDirectory() {
  const char* overridden = std::getenv("TOWNBUSTER_FONT_DIR");
  return overridden != nullptr && *overridden != '\0' ? overridden : kDefaultFontDirectory;
}

namespace {

// Glyphs are rasterised once at this size and scaled for each label; large enough that the
// biggest HUD texts stay sharp on a phone-sized window.
constexpr float kGameFontPixels = 64.0f;
constexpr float kInspectorFontPixels = 15.0f;

ImU32 ToColor(const Vector4& c) {
  const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImTextureID TextureId(const Texture& texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.GpuHandle()));
}

// Horizontal and vertical placement of an alignment: 0 start, 0.5 middle, 1 end.
ImVec2 AlignmentFactors(TextAlignment alignment) {
  const int index = static_cast<int>(alignment);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

void DrawRadialFill(ImDrawList& list, const ImVec2& min, const ImVec2& max, float amount, ImU32 color) {
  const ImVec2 center((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  const float radius = std::max(max.x - min.x, max.y - min.y) * 0.75f;
  const float start = -1.5707963f;  // top, then clockwise on screen
  const float end = start + amount * 6.2831853f;
  list.PushClipRect(min, max, true);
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

void UiOverlay::FeedInput(int width, int height) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DeltaTime = Time::unscaledDeltaTime > 0.0f ? Time::unscaledDeltaTime : 1.0f / 60.0f;
  const Vector2 pointer = Input::PointerPosition();
  io.MousePos = ImVec2(pointer.x, static_cast<float>(height) - pointer.y);
  io.MouseDown[0] = Input::PointerHeld() || Input::PointerPressed();
  if (Input::KeyPressed(Key::F1)) inspectorOpen = !inspectorOpen;
  DebugDraw::enabled = inspectorOpen;  // the debug lines show with the inspector
}

void UiOverlay::DrawElement(ImDrawList& list, const UiElement& element, float height) {
  // ImGui's y runs down from the top; the layout's runs up from the bottom.
  const ImVec2 min(element.pixels.min.x, height - element.pixels.max.y);
  const ImVec2 max(element.pixels.max.x, height - element.pixels.min.y);
  if (const Image* image = element.image) {
    Vector4 color = image->color;
    if (const Button* button = element.button) {
      if (!button->interactable) color *= button->disabledTint;
      else if (EventSystem::IsPressed(button)) color *= button->pressedTint;
    }
    const float amount = std::clamp(image->fillAmount, 0.0f, 1.0f);
    const Texture* sprite = image->sprite.empty() ? nullptr : SpriteRegistry::Find(image->sprite);
    if (amount > 0.0f && image->fillMethod == ImageFillMethod::Horizontal) {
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
    int lineCount = 1 + static_cast<int>(std::count(label->text.begin(), label->text.end(), '\n'));
    const float lineHeight = size;
    float y = min.y + ((max.y - min.y) - lineHeight * static_cast<float>(lineCount)) * factors.y;
    std::string_view rest(label->text);
    const ImU32 color = ToColor(label->color);
    const ImU32 rim = ToColor(Vector4(0.0f, 0.0f, 0.0f, label->color.a * 0.6f));
    while (true) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      const ImVec2 extent = gameFont_->CalcTextSizeA(size, 1e9f, 0.0f, line.data(), line.data() + line.size());
      const ImVec2 at(min.x + ((max.x - min.x) - extent.x) * factors.x, y);
      if (label->outline) {
        const float o = std::max(1.0f, size * 0.05f);
        for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
          list.AddText(gameFont_, size, ImVec2(at.x + d.x, at.y + d.y), rim, line.data(), line.data() + line.size());
      }
      list.AddText(gameFont_, size, at, color, line.data(), line.data() + line.size());
      y += lineHeight;
      if (end == std::string_view::npos) break;
      rest = rest.substr(end + 1);
    }
  }
}

void UiOverlay::DrawOverlay(int width, int height) {
  ImGui::SetCurrentContext(context_);
  FeedInput(width, height);
  ImGui::NewFrame();
  UiLayout::Update();
  ImDrawList& background = *ImGui::GetBackgroundDrawList();
  for (const UiElement& element : UiLayout::Elements())
    DrawElement(background, element, static_cast<float>(height));
  if (inspectorOpen) DrawInspector();
  ImGui::Render();
  gl_.Draw(*ImGui::GetDrawData(), width, height);
}

}  // namespace platform
