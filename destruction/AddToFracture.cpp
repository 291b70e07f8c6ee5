/*
 * The pieces are prepared while the building stands, so that a collapse only has to switch them
 * over. The HitBlock doubles as the mark of an equipped piece: Start skips pieces that have one,
 * and Collapse releases only those. Once released, a piece is timed and removed by its own
 * HitBlock.
 */
#include "destruction/AddToFracture.h"

#include "destruction/DestructionEvents.h"
#include "destruction/HitBlock.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using platform::GameObject;
using platform::Rigidbody;

void AddToFracture::Start() {
  // Entries already in the list are dropped, so no piece is listed twice.
  fragments.clear();
  Collect(*transform());
  for (const auto& entry : fragments) {
    GameObject* piece = entry.Get();
    if (piece == nullptr || piece->GetComponent<HitBlock>() != nullptr) continue;
    // Pieces after the failing one stay listed but get no HitBlock here, so Collapse passes over
    // those that lack one.
    if (!Equip(*piece)) return;
  }
}

void AddToFracture::Collect(const platform::Transform& node) {
  for (platform::Transform* child : node.children()) {
    if (child->gameObject()->CompareTag("Fragment")) fragments.emplace_back(child->gameObject());
    Collect(*child);
  }
}

bool AddToFracture::Equip(GameObject& piece) {
  piece.AddComponent<HitBlock>();
  auto* body = piece.AddComponent<Rigidbody>();
  body->SetMass(kPieceMass);
  body->SetIsKinematic(true);
  auto* capsule = piece.AddComponent<platform::CapsuleCollider>();
  // Fitted here rather than when the capsule wakes: a hidden piece wakes only when it is shown.
  if (auto* filter = piece.GetComponent<platform::MeshFilter>(); filter != nullptr && filter->sharedMesh)
    capsule->FitTo(filter->sharedMesh->GetBounds());
  // Slimming scales the radius the fit leaves, so it has to come after it: a fitted radius of 3
  // becomes 1.
  capsule->SetRadius(capsule->radius() * kCapsuleSlimming);
  // Hiding comes before the material checks, so a piece that fails them is still hidden, and
  // Collapse still releases it.
  piece.SetActive(false);
  auto* renderer = piece.GetComponent<platform::MeshRenderer>();
  if (randomMat.empty() || renderer == nullptr) return false;
  const int pick = platform::Random::Range(0, static_cast<int>(randomMat.size()));
  // The first slot is the surface; a cut face in the second slot keeps its own material.
  if (renderer->sharedMaterials.empty()) renderer->sharedMaterials.resize(1);
  renderer->sharedMaterials[0] = randomMat[static_cast<std::size_t>(pick)];
  return true;
}

void AddToFracture::Collapse() {
  if (CollapseOnce != 0) return;
  CollapseOnce = 1;
  DestructionEvents::Report(DestructionEventKind::BuildingCollapsed, *gameObject());
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
  for (const auto& entry : fragments) {
    GameObject* piece = entry.Get();
    if (piece == nullptr || piece->GetComponent<HitBlock>() == nullptr) continue;
    // The body is already dynamic when the piece appears, which is the state HitBlock waits for to
    // start its countdown.
    if (auto* body = piece->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    piece->SetActive(true);
  }
}

void AddToFracture::Visit(platform::Visitor& v) {
  v.Field("CollapseOnce", CollapseOnce);
  v.Field("fragments", fragments);
  v.Field("randomMat", randomMat);
  v.Operation("Collapse", [this] { Collapse(); });
}

}  // namespace game
