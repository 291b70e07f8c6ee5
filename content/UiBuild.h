#pragma once
// Small helpers for building UI in canvas units of the 1080 x 1920 reference: every element gets
// its own RectTransform, pinned by one point of its parent (anchor and pivot the same point, so the
// position is an inset from that point) or stretched over it.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game::content::ui {

using platform::GameObject;
using platform::Vector2;
using platform::Vector4;

inline const Vector2 kTopLeft{0.0f, 1.0f}, kTop{0.5f, 1.0f}, kTopRight{1.0f, 1.0f};
inline const Vector2 kLeft{0.0f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.0f, 0.5f};
inline const Vector2 kBottomLeft{0.0f, 0.0f}, kBottom{0.5f, 0.0f}, kBottomRight{1.0f, 0.0f};

inline const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
inline const Vector4 kCard{0.12f, 0.14f, 0.2f, 1.0f};
inline const Vector4 kInset{0.2f, 0.23f, 0.31f, 1.0f};
inline const Vector4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
inline const Vector4 kGreen{0.2f, 0.72f, 0.3f, 1.0f};

/// A child pinned at `anchor` of its parent, `inset` from that point, of `size`.
GameObject* Node(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                 bool active = true);
/// A child stretched over its parent, `margin` inside each edge.
GameObject* Stretched(GameObject* parent, std::string_view name, float margin = 0.0f, bool active = true);

platform::Image* AddImage(GameObject* object, const Vector4& colour, std::string sprite = {}, float cornerRadius = 0.0f);
platform::TextLabel* AddLabel(GameObject* object, std::string text, float fontSize,
                              platform::TextAlignment alignment = platform::TextAlignment::MiddleCenter,
                              const Vector4& colour = kWhite);

/// A rounded panel: a Node with a tinted image.
GameObject* Panel(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                  const Vector4& colour, bool active = true);
/// A label element.
platform::TextLabel* Label(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                           std::string text, float fontSize,
                           platform::TextAlignment alignment = platform::TextAlignment::MiddleCenter);
/// A picture element.
platform::Image* Icon(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                      std::string sprite);
/// A tinted, rounded button with a centred label child "Label".
platform::Button* MakeButton(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                             const Vector4& colour, std::string text, float fontSize);

/// The object under `root` at `path` ("HUD/ShopButton"), or null.
GameObject* FindUnder(GameObject* root, std::string_view path);

}  // namespace game::content::ui
