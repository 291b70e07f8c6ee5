/*
 * Turns a plane object from the keyboard, cuts what its sweep meets and paints a cut preview on
 * objects inside its trigger volume. Update handles the keys and starts the sweep, which passes
 * the plane's up axis and position to the Slice component of the objects it hits. The trigger
 * callbacks run apart from this and share only the material vectors with the sweep: staying in the
 * volume writes the current plane, while leaving it or being cut writes the infinite origin.
 */
#include "fracture/scene/PlaneSlicer.h"

#include <limits>

#include "fracture/scene/Slice.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const platform::Vector4 kNoHighlight(kInfinity, kInfinity, kInfinity, 0.0f);

// The material of `object` when it takes part in the highlight, else null.
platform::Material* HighlightMaterial(const platform::GameObject& object) {
  // The result points at the renderer's shared material, neither copied nor owned by the caller,
  // so a vector set on it shows on every object drawn with the same material.
  const auto* renderer = object.GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr || renderer->sharedMaterial() == nullptr) return nullptr;
  platform::Material* material = renderer->sharedMaterial().get();
  return material->name.starts_with(PlaneSlicer::kHighlightPrefix) ? material : nullptr;
}

}  // namespace

void PlaneSlicer::Visit(platform::Visitor& v) { v.Field("RotationSensitivity", RotationSensitivity); }

void PlaneSlicer::Update() {
  // Turning comes before the cut, so a slice asked for in the same frame follows the new angle. Q
  // and E held together cancel out.
  if (platform::Input::KeyHeld(platform::Key::Q))
    transform()->Rotate(platform::kForward, RotationSensitivity, platform::Space::Self);
  if (platform::Input::KeyHeld(platform::Key::E))
    transform()->Rotate(platform::kForward, -RotationSensitivity, platform::Space::Self);
  if (platform::Input::KeyPressed(platform::Key::LeftShift)) SliceWhatTheSweepMeets();
}

void PlaneSlicer::SliceWhatTheSweepMeets() {
  const auto* filter = GetComponent<platform::MeshFilter>();
  if (filter == nullptr || filter->sharedMesh == nullptr) return;
  const platform::Transform& t = *transform();
  const platform::Vector3 halfExtents = filter->sharedMesh->GetBounds().extents * t.localScale();
  const std::vector<platform::RaycastHit> hits =
      platform::Physics::BoxCastAll(t.position(), halfExtents, t.forward(), t.rotation(),
                                    halfExtents.z * t.localScale().z);
  // Read once before the loop, so one sweep cuts all its objects along the same plane.
  const platform::Vector3 normal = t.up();
  const platform::Vector3 origin = t.position();
  for (const platform::RaycastHit& hit : hits) {
    if (hit.collider == nullptr) continue;
    platform::GameObject* object = hit.collider->gameObject();
    // An object met through two colliders is cut once: the first cut deactivates it.
    if (!object->activeInHierarchy()) continue;
    Slice* slice = object->GetComponent<Slice>();
    if (slice == nullptr) continue;
    if (auto* renderer = object->GetComponent<platform::MeshRenderer>()) {
      // Cleared before the cut because the halves draw with this same material and would otherwise
      // start out showing the preview.
      if (renderer->sharedMaterial() != nullptr) renderer->sharedMaterial()->SetVector("CutPlaneOrigin", kNoHighlight);
    }
    slice->ComputeSlice(normal, origin);
  }
}

void PlaneSlicer::OnTriggerStay(platform::Collider& other) {
  platform::Material* material = HighlightMaterial(*other.gameObject());
  if (material == nullptr) return;
  const platform::Vector3 up = transform()->up();
  const platform::Vector3 position = transform()->position();
  material->SetVector("CutPlaneNormal", platform::Vector4(up, 0.0f));
  material->SetVector("CutPlaneOrigin", platform::Vector4(position, 0.0f));
}

void PlaneSlicer::OnTriggerExit(platform::Collider& other) {
  if (platform::Material* material = HighlightMaterial(*other.gameObject()))
    material->SetVector("CutPlaneOrigin", kNoHighlight);
}

}  // namespace fracture
