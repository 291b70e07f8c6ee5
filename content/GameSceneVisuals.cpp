#include "content/GameSceneVisuals.h"

#include "content/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/AimRig.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/TextLabel.h"

namespace game::content {

using namespace platform;

namespace {

// Reaches past where the steepest aim meets the ground at the far end of the yaw range.
constexpr float kGroundSize = 1000.0f;
constexpr float kGroundThickness = 10.0f;

void AddMesh(GameObject* object, std::shared_ptr<Mesh> mesh, const Vector4& color) {
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(object->name(), color));
}

void Place(std::string_view path, const Vector2& anchor, const Vector2& inset, const Vector2& size,
           float fontSize = 0.0f) {
  GameObject* canvas = GameObject::Find("Canvas");
  Transform* found = canvas != nullptr ? canvas->transform()->Find(path) : nullptr;
  if (found == nullptr) return;
  auto* rect = found->gameObject()->GetComponent<RectTransform>();
  if (rect == nullptr) rect = found->gameObject()->AddComponent<RectTransform>();
  rect->Anchor(anchor);
  rect->anchoredPosition = inset;
  rect->sizeDelta = size;
  if (auto* label = found->gameObject()->GetComponent<TextLabel>(); label != nullptr && fontSize > 0.0f)
    label->fontSize = fontSize;
}

// Every descendant of the canvas gets a rect that fills its parent unless placed otherwise.
void Fill(Transform& node) {
  for (Transform* child : node.children()) {
    if (child->gameObject()->GetComponent<RectTransform>() == nullptr)
      child->gameObject()->AddComponent<RectTransform>()->Stretch();
    Fill(*child);
  }
}

void BuildWorld() {
  GameObject* sun = GameObject::Create("Directional Light");
  auto* light = sun->AddComponent<Light>();
  light->shadowDistance = 140.0f;
  // A collapse keeps hundreds of pieces moving: each frame draws half of them into the next map.
  light->shadowRefreshFrames = 2;
  sun->transform()->SetRotation(Euler({50.0f, -35.0f, 0.0f}));

  if (GameObject* floor = GameObject::Find("Floor")) {
    AddMesh(floor, primitives::Plane(kGroundSize), {0.47f, 0.66f, 0.36f, 1.0f});
    // The ground only receives: casting, it would stretch the shadow map over the whole plane.
    floor->GetComponent<MeshRenderer>()->castShadows = false;
    floor->transform()->SetPosition({0.0f, kGroundHeight, 60.0f});
    // A thick slab under the surface, so that nothing falling fast passes through it.
    auto* ground = floor->AddComponent<BoxCollider>();
    ground->SetSize({kGroundSize, kGroundThickness, kGroundSize});
    ground->SetCenter({0.0f, -kGroundThickness * 0.5f, 0.0f});
  }
}

// ---- HUD icons ----

// A rocket flying up and to the right: white body with a red nose and fins, a flame behind.
Vector4 RocketShade(Vector2 p) {
  const float turn = 0.7853982f;  // 45 degrees, into the rocket's own frame (nose along +y)
  const Vector2 q = Vector2(p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)) * 0.72f;
  const float x = std::abs(q.x);
  const Vector4 body{0.96f, 0.96f, 0.94f, 1.0f}, red{0.88f, 0.22f, 0.16f, 1.0f}, window{0.25f, 0.55f, 0.9f, 1.0f};
  if (glm::length(q - Vector2(0.0f, 0.22f)) < 0.11f) return window;
  if (q.y > 0.45f && q.y < 0.9f && x < 0.24f * (0.9f - q.y) / 0.45f) return red;  // nose cone
  if (q.y >= -0.45f && q.y <= 0.45f && x < 0.24f) return body;
  if (q.y > -0.62f && q.y < -0.1f && x < 0.24f + 0.22f * (-0.1f - q.y) / 0.52f && x >= 0.24f) return red;  // fins
  const float flame = 1.0f - (-0.45f - q.y) / 0.45f;
  if (q.y < -0.45f && q.y > -0.9f && x < 0.13f * flame) return {1.0f, 0.55f + 0.4f * flame, 0.1f, 1.0f};
  return Vector4(0.0f);
}

// A gold coin: a darker rim, a raised inner face with a highlight and a stamped bar.
Vector4 CoinShade(Vector2 p) {
  const float r = glm::length(p);
  if (r > 0.92f) return Vector4(0.0f);
  const Vector4 rim{0.78f, 0.52f, 0.06f, 1.0f};
  if (r > 0.74f) return rim;
  const float light = 0.85f + 0.15f * std::clamp(-(p.x + p.y) * 0.7f, -1.0f, 1.0f);
  if (std::abs(p.x) < 0.12f && std::abs(p.y) < 0.42f) return rim;
  return {1.0f * light, 0.82f * light, 0.22f * light, 1.0f};
}

// The restart control: a white circular arrow on a dark rounded tile.
Vector4 RestartShade(Vector2 p) {
  const Vector2 corner = glm::max(glm::abs(p) - Vector2(0.7f), Vector2(0.0f));
  if (glm::length(corner) > 0.22f) return Vector4(0.0f);
  const Vector4 tile{0.14f, 0.16f, 0.22f, 0.85f}, white{1.0f, 1.0f, 1.0f, 1.0f};
  const float r = glm::length(p);
  const float angle = std::atan2(p.x, p.y);  // 0 at the top, clockwise positive
  const bool onRing = r > 0.36f && r < 0.52f && angle > -2.6f && angle < 2.1f;
  // The arrow head at the clockwise end of the ring, pointing along the turn.
  const Vector2 tip(std::sin(2.1f) * 0.44f, std::cos(2.1f) * 0.44f);
  const Vector2 along(std::cos(2.1f), -std::sin(2.1f)), across(std::sin(2.1f), std::cos(2.1f));
  const Vector2 d = p - tip;
  const float forward = glm::dot(d, along) + 0.16f, side = std::abs(glm::dot(d, across));
  const bool onHead = forward > 0.0f && forward < 0.3f && side < 0.28f * (1.0f - forward / 0.3f);
  return onRing || onHead ? white : tile;
}

void RegisterHudSprites() {
  // Sprites live for the whole run; a reload of the game scene keeps the ones already made.
  if (SpriteRegistry::Find("RocketIcon") == nullptr) SpriteRegistry::Register("RocketIcon", PaintIcon(RocketShade));
  if (SpriteRegistry::Find("CashIcon") == nullptr) SpriteRegistry::Register("CashIcon", PaintIcon(CoinShade));
  if (SpriteRegistry::Find("RestartIcon") == nullptr) SpriteRegistry::Register("RestartIcon", PaintIcon(RestartShade));
}

void LayOutHud() {
  GameObject* canvasObject = GameObject::Find("Canvas");
  if (canvasObject == nullptr) return;
  canvasObject->AddComponent<Canvas>();
  Place("HUD/LevelText", {0.5f, 1.0f}, {0, -190}, {700, 110}, 84);
  Place("HUD/RocketsPanel", {0.0f, 1.0f}, {40, -60}, {90, 90});
  Place("HUD/RocketsPanel/RocketLeftText", {1.0f, 0.5f}, {190, 0}, {180, 90}, 64);
  Place("HUD/CashPanel", {1.0f, 1.0f}, {-240, -60}, {90, 90});
  Place("HUD/CashPanel/CoinTotalText", {0.0f, 0.5f}, {-170, 0}, {160, 90}, 64);
  Place("HUD/StartButton/CallToActionText", {0.5f, 0.3f}, {0, 0}, {1000, 140}, 96);
  Place("HUD/ShopPanel", {0.5f, 0.0f}, {0, 220}, {900, 260});
  Place("HUD/ShopPanel/ShopTitleText", {0.5f, 1.0f}, {0, -20}, {800, 90}, 60);
  Place("HUD/RestartButton", {1.0f, 1.0f}, {-40, -190}, {110, 110});
  Place("HUD/RapidFireOnText", {0.5f, 0.75f}, {0, 0}, {900, 100}, 72);
  Place("HUD/BoosterOffers", {0.0f, 0.5f}, {40, 0}, {300, 200});
  for (const char* banner : {"HUD/BonusMessage", "HUD/NewWorldUnlockedMessage", "HUD/OutOfAmmo"})
    Place(banner, {0.5f, 0.62f}, {0, 0}, {1000, 160}, 80);
  Place("WinPanel", {0.5f, 0.5f}, {0, 0}, {900, 900});
  Place("LosePanel", {0.5f, 0.5f}, {0, 0}, {900, 900});
  Fill(*canvasObject->transform());
  RegisterHudSprites();
  if (Transform* restart = canvasObject->transform()->Find("HUD/RestartButton"))
    if (auto* image = restart->gameObject()->GetComponent<Image>()) image->sprite = "RestartIcon";
}

}  // namespace

void AddGameSceneVisuals() {
  BuildWorld();
  LayOutHud();
}

}  // namespace game::content
