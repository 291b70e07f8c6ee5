#pragma once
// A UI text label: the text that game components write at run time. Layout and look (font size,
// colour, alignment, the rect it sits in) belong to the UI drawing and may sit beside `text`.

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

/// Where the lines of a label sit in its rect; each line is aligned on its own.
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class TextLabel : public Component {
 public:
  std::string text;  ///< shown as it stands; '\n' breaks the line
  float fontSize = 64.0f;                 ///< line height in canvas units (1080 x 1920 reference)
  Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};  ///< RGBA, each 0 to 1
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool outline = true;         ///< a dark rim keeps white text readable over a bright sky
  bool raycastTarget = false;  ///< whether the label catches the pointer (blocks aiming)

  void Visit(Visitor& v) override {
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("color", color);
    v.Field("alignment", alignment);
    v.Field("outline", outline);
    v.Field("raycastTarget", raycastTarget);
  }
};

}  // namespace platform
