/*
 * Assembles a target from four boxes under one root. The parts carry only meshes and materials;
 * the tag and the one collider sit on the root, so whatever meets the collider finds the tagged
 * object directly.
 */
#include "content/PracticeTarget.h"

#include <memory>
#include <string>

#include "content/AimRig.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace game::content {

using namespace platform;

namespace {

// `at` is local to the parent, so the parts turn with the target.
void AddPart(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh, const Vector4& color, const Vector3& at) {
  GameObject* part = GameObject::Create(name, parent->transform());
  part->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  part->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(name, color));
  part->transform()->SetLocalPosition(at);
}

}  // namespace

void BuildPracticeTarget() {
  GameObject* target = GameObject::Create("PracticeTarget");
  target->SetTag("Enemy");
  // In the gap between the first and second rows, right of the middle column.
  target->transform()->SetPosition({15.0f, kGroundHeight, 54.0f});
  target->transform()->SetRotation(Euler({0.0f, 180.0f, 0.0f}));  // the board faces the launcher
  const Vector4 wood{0.55f, 0.38f, 0.22f, 1.0f}, red{0.85f, 0.15f, 0.12f, 1.0f}, white{0.95f, 0.95f, 0.9f, 1.0f};
  AddPart(target, "Post", primitives::Box({0.4f, 3.0f, 0.4f}), wood, {0.0f, 1.5f, 0.0f});
  AddPart(target, "Board", primitives::Box({3.0f, 3.0f, 0.3f}), white, {0.0f, 4.0f, 0.0f});
  // Ring and bull share the board's centre, each 0.02 deeper than the one before, so each stands
  // out 0.01 on both sides instead of flickering in the same plane.
  AddPart(target, "Ring", primitives::Box({2.0f, 2.0f, 0.32f}), red, {0.0f, 4.0f, 0.0f});
  AddPart(target, "Bull", primitives::Box({0.9f, 0.9f, 0.34f}), white, {0.0f, 4.0f, 0.0f});
  auto* collider = target->AddComponent<BoxCollider>();
  // Reaches from the ground to the board's top edge (4 + 1.5 = 5.5) at the board's full width, so
  // the space beside the post counts too.
  collider->SetSize({3.0f, 5.5f, 0.6f});
  collider->SetCenter({0.0f, 2.75f, 0.0f});
}

}  // namespace game::content
