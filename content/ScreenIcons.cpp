/*
 * Paints the icons of the screens from formulas instead of image files. Each shade function takes
 * a point, with the icon's centre at zero and y upwards, and returns its colour, or kNone where
 * the icon is see-through. RegisterScreenIcons passes these functions to RegisterOnce, which
 * paints and registers those whose name is still free. Shapes are tested front to back, so the
 * first match wins and the order of the tests decides what covers what.
 */
#include "content/ScreenIcons.h"

#include <cmath>

#include "content/IconPainter.h"
#include "economy/RocketSkins.h"
#include "platform/ui/SpriteRegistry.h"

namespace game::content {

using platform::Vector2;
using platform::Vector4;

namespace {

constexpr float kPi = 3.14159265f;
const Vector4 kNone(0.0f);
const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kTile{0.14f, 0.16f, 0.22f, 0.85f};

// Folds the point into one quadrant and measures how far it lies beyond an inner square of half -
// radius. With 0.92 and 0.22 the inner square reaches 0.7: (0.9, 0) is 0.2 beyond it and inside,
// (0.9, 0.9) is about 0.28 beyond and cut off. The radius must not exceed half.
bool InRoundedSquare(Vector2 p, float half, float radius) {
  const Vector2 corner = glm::max(glm::abs(p) - Vector2(half - radius), Vector2(0.0f));
  return glm::length(corner) <= radius;
}

// A white gear on the dark tile the restart control uses.
Vector4 GearShade(Vector2 p) {
  if (!InRoundedSquare(p, 0.92f, 0.22f)) return kNone;
  const float r = glm::length(p);
  const float angle = std::atan2(p.y, p.x);
  // The cosine peaks eight times in a turn, which gives eight teeth; a threshold above zero makes
  // them narrower than the gaps.
  const bool tooth = std::cos(angle * 8.0f) > 0.3f;
  const float outer = tooth ? 0.66f : 0.52f;
  return r < outer && r > 0.22f ? kWhite : kTile;
}

Vector4 CloseShade(Vector2 p) {
  const float r = glm::length(p);
  if (r > 0.95f) return kNone;
  // Both values are the distance to a diagonal times the square root of two, so the 0.2 limit
  // gives strokes about 0.14 to either side.
  const Vector2 q(std::abs(p.x + p.y), std::abs(p.x - p.y));
  const bool cross = (q.x < 0.2f || q.y < 0.2f) && r < 0.6f;
  return cross ? kWhite : Vector4{0.85f, 0.2f, 0.2f, 1.0f};
}

// A red badge with a white play triangle: "watch a video".
Vector4 VideoShade(Vector2 p) {
  // Stretching y before the test flattens the badge to a half height of about 0.68.
  if (!InRoundedSquare(Vector2(p.x, p.y * 1.35f), 0.92f, 0.3f)) return kNone;
  const bool play = p.x > -0.3f && p.x < 0.42f && std::abs(p.y) < (0.42f - p.x) * 0.6f;
  return play ? kWhite : Vector4{0.9f, 0.15f, 0.2f, 1.0f};
}

// A cut gem: four facets in blues, lighter to the upper left.
Vector4 GemShade(Vector2 p) {
  const float top = 0.35f;
  if (p.y > top + 0.35f || p.y < -0.85f) return kNone;
  const bool crown = p.y > top;
  // Both formulas give 0.85 at y = 0.35, so the parts meet without a step. The crown narrows to
  // 0.5 at the top, the lower part to a point at -0.85.
  const float halfWidth = crown ? 0.85f - (p.y - top) * 1.0f : 0.85f * (p.y + 0.85f) / (top + 0.85f);
  if (std::abs(p.x) > halfWidth) return kNone;
  if (crown) return p.x < 0.0f ? Vector4{0.7f, 0.95f, 1.0f, 1.0f} : Vector4{0.45f, 0.85f, 1.0f, 1.0f};
  return p.x < 0.0f ? Vector4{0.25f, 0.65f, 0.95f, 1.0f} : Vector4{0.12f, 0.45f, 0.85f, 1.0f};
}

// Dots are white with a grey rim so that the colour a stage dot is given tints them.
Vector4 DotShade(Vector2 p) {
  const float r = glm::length(p);
  if (r > 0.9f) return kNone;
  return r > 0.72f ? Vector4{0.78f, 0.78f, 0.78f, 1.0f} : kWhite;
}

// Negative inside the star, positive outside. The angle is taken from straight up and folded into
// the 72 degree sector around the nearest tip; t then runs from 0 at the tip to 1 in the notch and
// blends the radius from outer to inner. Straight down, at 180 degrees, t is 1 and the edge lies
// at inner. The result is measured along the radius, not to the nearest edge.
float StarDistance(Vector2 p, float outer, float inner) {
  const float angle = std::atan2(p.x, p.y);
  const float sector = 2.0f * kPi / 5.0f;
  const float a = std::fmod(std::abs(angle) + sector * 0.5f, sector) - sector * 0.5f;
  const float t = std::abs(a) / (sector * 0.5f);
  return glm::length(p) - (outer + (inner - outer) * t);
}

Vector4 StarShade(Vector2 p) {
  const float d = StarDistance(p, 0.95f, 0.42f);
  if (d > 0.0f) return kNone;
  return d > -0.1f ? Vector4{0.78f, 0.78f, 0.78f, 1.0f} : kWhite;
}

bool InCrown(Vector2 p) {
  if (std::abs(p.x) > 0.8f || p.y < -0.6f) return false;
  if (p.y < -0.15f) return true;
  const float period = 1.6f / 3.0f;  // three spikes, a ball on each
  // Sideways distance from the middle of the nearest spike. The slope below falls from 0.65 at the
  // tip to -0.15 halfway between two spikes, just where the solid band begins.
  const float spike = std::abs(std::fmod(p.x + 0.8f, period) - period * 0.5f);
  const float tipX = std::floor((p.x + 0.8f) / period) * period - 0.8f + period * 0.5f;
  if (glm::length(p - Vector2(tipX, 0.7f)) < 0.12f) return true;
  return p.y < 0.65f - spike * 3.0f;
}

Vector4 CrownShade(Vector2 p) {
  if (!InCrown(p)) return kNone;
  return p.y < -0.45f ? Vector4{0.78f, 0.78f, 0.78f, 1.0f} : kWhite;
}

// A medal: a ribbon above a round plate of `metal`, with `emblem` stamped in the middle.
template <class Emblem>
Vector4 MedalShade(Vector2 p, Vector4 metal, Emblem emblem) {
  const Vector2 plate = p - Vector2(0.0f, -0.25f);
  const float r = glm::length(plate);
  if (r < 0.68f) {
    // Dividing by 0.45 lets an emblem use the same coordinates as a full icon. It is tested before
    // the rim and the shading, so it must stay inside the plate: a star of 0.9 reaches about 0.4.
    if (emblem(plate / 0.45f)) return Vector4(glm::vec3(metal) * 0.7f, 1.0f);
    const float light = 0.85f + 0.15f * std::clamp(-(plate.x + plate.y), -1.0f, 1.0f);
    return r > 0.56f ? Vector4(glm::vec3(metal) * 0.8f, 1.0f) : Vector4(glm::vec3(metal) * light, 1.0f);
  }
  // The two strips lean apart towards the top. The plate has already returned, so it hides their
  // lower ends, and red wins where they overlap.
  const bool left = std::abs(p.x + p.y * 0.35f + 0.05f) < 0.2f;
  const bool right = std::abs(p.x - p.y * 0.35f - 0.05f) < 0.2f;
  if (p.y > 0.3f && p.y < 0.98f && (left || right)) return left ? Vector4{0.85f, 0.2f, 0.2f, 1} : Vector4{0.2f, 0.4f, 0.9f, 1};
  return kNone;
}

Vector4 PowerShade(Vector2 p) {
  const float angle = std::atan2(p.x, p.y);
  // The absolute cosine repeats every 40 degrees, giving nine spikes between 0.62 and 0.92 with
  // one straight up and no seam at the bottom.
  const float spikes = 0.62f + 0.3f * std::abs(std::cos(angle * 4.5f));
  const float r = glm::length(p);
  if (r > spikes) return kNone;
  return r < 0.35f ? Vector4{1.0f, 0.95f, 0.5f, 1} : Vector4{1.0f, 0.45f + 0.3f * (1.0f - r), 0.1f, 1};
}

// Three chevrons pointing right.
Vector4 SpeedShade(Vector2 p) {
  for (int i = 0; i < 3; ++i) {
    const float x = p.x + 0.55f - 0.5f * static_cast<float>(i);
    // The distance is taken along x to a line that falls back as y leaves the middle, which makes
    // the point face right. Opacity rises from 0.6 on the left to 1.0 on the right.
    const float d = std::abs(x + std::abs(p.y) * 0.8f - 0.2f);
    if (d < 0.14f && std::abs(p.y) < 0.7f) return Vector4{0.3f, 0.85f, 1.0f, 1.0f - 0.2f * static_cast<float>(2 - i)};
  }
  return kNone;
}

// A stack of three coins seen from the side.
Vector4 EarningsShade(Vector2 p) {
  // From the top coin down, because the coins overlap and the upper one has to cover the one
  // below.
  for (int i = 2; i >= 0; --i) {
    const Vector2 c(0.0f, -0.5f + 0.38f * static_cast<float>(i));
    const Vector2 q = (p - c) / Vector2(0.8f, 0.3f);
    if (glm::length(q) < 1.0f) {
      const bool rim = glm::length(q) > 0.75f;
      return rim ? Vector4{0.78f, 0.52f, 0.06f, 1} : Vector4{1.0f, 0.82f, 0.22f, 1};
    }
  }
  return kNone;
}

// The rocket of a skin flying up and to the right, in the skin's body, nose and fin colours.
Vector4 SkinRocketShade(Vector2 p, const RocketSkinLook& look) {
  const float turn = 0.7853982f;
  // Turns the point by 45 degrees so that the rocket can be described upright, nose along +y. The
  // factor 0.72 enlarges it: the nose tip at 0.9 lands 1.25 from the centre along the diagonal.
  const Vector2 q = Vector2(p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)) * 0.72f;
  const float x = std::abs(q.x);
  const float w = 0.16f + look.rocketRadius * 0.6f;
  if (q.y > 0.45f && q.y < 0.9f && x < w * (0.9f - q.y) / 0.45f) return look.rocketNose;
  if (q.y >= -0.45f && q.y <= 0.45f && x < w) return look.rocketBody;
  // The fins widen downwards by up to 0.22 beyond the body. Leaving out x < w keeps the middle
  // below the body free for the flame.
  if (q.y > -0.62f && q.y < -0.1f && x < w + 0.22f * (-0.1f - q.y) / 0.52f && x >= w) return look.rocketFins;
  const float flame = 1.0f - (-0.45f - q.y) / 0.45f;
  if (q.y < -0.45f && q.y > -0.9f && x < 0.13f * flame) return Vector4(glm::vec3(look.trailColor), 1.0f);
  return kNone;
}

// Painting happens only when the name is missing, so a repeated call keeps the sprites already
// registered.
void RegisterOnce(const std::string& name, auto shade) {
  if (platform::SpriteRegistry::Find(name) == nullptr) platform::SpriteRegistry::Register(name, PaintIcon(shade));
}

}  // namespace

std::string SkinIconName(int skinNumber) { return "SkinIcon" + std::to_string(skinNumber); }

void RegisterScreenIcons() {
  RegisterOnce(kGearIcon, GearShade);
  RegisterOnce(kCloseIcon, CloseShade);
  RegisterOnce(kVideoIcon, VideoShade);
  RegisterOnce(kGemIcon, GemShade);
  RegisterOnce(kStageDot, DotShade);
  RegisterOnce(kBonusDot, StarShade);
  RegisterOnce(kFinaleDot, CrownShade);
  const auto none = [](Vector2) { return false; };
  const auto star = [](Vector2 q) { return StarDistance(q, 0.9f, 0.4f) < 0.0f; };
  const auto crown = [](Vector2 q) { return InCrown(q); };
  RegisterOnce(kStageMedal, [none](Vector2 p) { return MedalShade(p, {0.8f, 0.5f, 0.25f, 1}, none); });
  RegisterOnce(kBonusMedal, [star](Vector2 p) { return MedalShade(p, {0.85f, 0.87f, 0.9f, 1}, star); });
  RegisterOnce(kWorldMedal, [crown](Vector2 p) { return MedalShade(p, {1.0f, 0.8f, 0.2f, 1}, crown); });
  RegisterOnce(kPowerIcon, PowerShade);
  RegisterOnce(kSpeedIcon, SpeedShade);
  RegisterOnce(kEarningsIcon, EarningsShade);
  // Skin numbers start at 1, so the first icon is named SkinIcon1.
  for (int n = 1; n <= kRocketSkinCount; ++n) {
    const RocketSkinLook& look = RocketSkin(n);
    RegisterOnce(SkinIconName(n), [&look](Vector2 p) { return SkinRocketShade(p, look); });
  }
}

}  // namespace game::content
