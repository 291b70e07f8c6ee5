/*
 * Funnels collisions, trigger volumes, key presses and direct calls into Trigger, which notifies
 * listeners, records the point and starts ComputeFracture. That checks the object, prepares the
 * shared root and a temporary template, and hands both to Fragmenter. Both the synchronous and the
 * asynchronous route end in CompleteFracture, which disposes of the template and retires the
 * object. The template may carry a copy of this component, which is how fragments become breakable
 * in turn.
 */
#include "fracture/scene/Fracture.h"

#include <charconv>
#include <cmath>

#include "fracture/scene/Fragmenter.h"
#include "fracture/scene/PieceTemplate.h"
#include "fracture/scene/SceneSetup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

using platform::GameObject;

void Fracture::Visit(platform::Visitor& v) {
  v.Field("triggerOptions", triggerOptions);
  v.Field("fractureOptions", fractureOptions);
  v.Field("refractureOptions", refractureOptions);
  v.Field("callbackOptions", callbackOptions);
  v.Field("currentRefractureCount", currentRefractureCount);
  v.Field("fragmentRoot", fragmentRoot);
  v.Operation("CauseFracture", [this] { CauseFracture(); });
  v.Operation("PrintMeshInfo", [this] { PrintMeshInfo(); });
}

bool Fracture::TagAllowed(const GameObject& other) const {
  return !triggerOptions.filterCollisionsByTag || triggerOptions.IsTagAllowed(other.tag());
}

void Fracture::OnCollisionEnter(const platform::Collision& collision) {
  // The contact count is tested here because GetContact(0) below needs at least one contact.
  if (triggerOptions.triggerType != TriggerType::Collision || collision.contactCount() == 0) return;
  const float force = glm::length(collision.impulse) / platform::Time::fixedDeltaTime;
  // An impulse of 10 over a 0.02 step gives a force of 500, which passes a minimum of 499 but not
  // of 600. The negated comparison also rejects a NaN force.
  if (!(force > triggerOptions.minimumCollisionForce)) return;
  const platform::ContactPoint& contact = collision.GetContact(0);
  platform::Collider* other = contact.otherCollider != nullptr ? contact.otherCollider : collision.collider;
  if (other == nullptr || !TagAllowed(*other->gameObject())) return;
  Trigger(other, contact.point);
}

void Fracture::OnTriggerEnter(platform::Collider& other) {
  if (triggerOptions.triggerType != TriggerType::Trigger || !TagAllowed(*other.gameObject())) return;
  // No contact point is at hand on this path, so the object's own position stands in for it.
  Trigger(&other, transform()->position());
}

void Fracture::Update() {
  if (triggerOptions.triggerType != TriggerType::Keyboard) return;
  if (!scene_setup::TriggerKeyPressed(triggerOptions.triggerKey)) return;
  Trigger(nullptr, transform()->position());
}

void Fracture::CauseFracture() { Trigger(nullptr, transform()->position()); }

void Fracture::ForceFractureIfInRange(platform::Collider* collider) {
  Trigger(collider, transform()->position());
}

// Listeners run before any check of the object, so they are notified even if ComputeFracture then
// stops early. The point is stored after they return, so a trigger raised inside a listener cannot
// replace it.
void Fracture::Trigger(platform::Collider* instigator, const platform::Vector3& point) {
  callbackOptions.CallOnFracture(instigator, gameObject(), point);
  impactPoint_ = point;
  ComputeFracture();
}

void Fracture::OnValidate() { scene_setup::WarnIfParentScaledUnevenly(*gameObject()); }

void Fracture::ComputeFracture() {
  GameObject& self = *gameObject();
  if (!scene_setup::HasSharedMesh(self)) return;
  // This check comes before the root and template are created, so an early return leaves nothing
  // to clean up.
  if (const std::string missing = scene_setup::MissingParts(self); !missing.empty()) {
    platform::Log::Error("Fracture: " + missing + "; nothing was fractured", &self);
    return;
  }
  // A copy on a fragment already holds the root, so it skips this step and adds its pieces to the
  // same parent.
  if (!fragmentRoot) fragmentRoot = scene_setup::CreateFragmentRoot(self, self.name() + "Fragments");
  GameObject* fragmentTemplate = CreateFragmentTemplate();
  // The stored point is in world space; the fragmenter is given it in this object's local space.
  const platform::Vector3 impact = transform()->InverseTransformPoint(impactPoint_);
  if (fractureOptions.asynchronous) {
    // The callback runs after this function has returned, so it captures Refs and tests the owner
    // before completing.
    platform::Ref<Fracture> owner(this);
    platform::Ref<GameObject> templateRef(fragmentTemplate);
    StartSequence("FractureAsync",
                  Fragmenter::FractureAsync(&self, fractureOptions, fragmentTemplate, fragmentRoot.Get(),
                                            [owner, templateRef] {
                                              if (owner) owner->CompleteFracture(templateRef.Get());
                                            },
                                            impact));
    // Completion belongs to the callback here. Falling through would cut the mesh a second time
    // and destroy the template while the sequence still needs it.
    return;
  }
  Fragmenter::Fracture(&self, fractureOptions, fragmentTemplate, fragmentRoot.Get(), false, "", impact);
  CompleteFracture(fragmentTemplate);
}

// Listeners are called last, so they find this object already inactive. An object with count 0
// notifies them whatever invokeCallbacks says, and empty listeners are skipped.
void Fracture::CompleteFracture(GameObject* fragmentTemplate) {
  platform::Destroy(fragmentTemplate);
  gameObject()->SetActive(false);
  if (currentRefractureCount == 0 || refractureOptions.invokeCallbacks) {
    for (const CallbackOptions::CompletedListener& listener : callbackOptions.onCompleted) {
      if (listener) listener();
    }
  }
}

GameObject* Fracture::CreateFragmentTemplate() {
  GameObject* obj = GameObject::CreateTemplate("Fragment");
  obj->SetTag("Fragment");
  auto* body = AddPieceComponents(obj, *this, fractureOptions.insideMaterial);
  // Kinematic: the fragments stay where they were until something hands them to physics, so
  // the source's velocities have nothing to act on.
  body->SetIsKinematic(true);
  // With maxRefractureCount 2, objects at counts 0 and 1 give their fragments a copy, at counts 1
  // and 2. At count 2 the test fails, so those fragments cannot break again.
  if (refractureOptions.enableRefracturing &&
      currentRefractureCount < refractureOptions.maxRefractureCount) {
    CopyFractureComponent(obj);
  }
  return obj;
}

// Relies on ComputeFracture having set fragmentRoot before building the template; otherwise each
// copy would start with an empty root and create its own. impactPoint_ is not copied because
// Trigger writes it before each use.
void Fracture::CopyFractureComponent(GameObject* obj) {
  auto* copy = obj->AddComponent<Fracture>();
  copy->triggerOptions = triggerOptions;
  copy->fractureOptions = fractureOptions;
  copy->refractureOptions = refractureOptions;
  copy->callbackOptions = callbackOptions;
  copy->currentRefractureCount = currentRefractureCount + 1;
  copy->fragmentRoot = fragmentRoot;
}

namespace {

// Gives the shortest text that reads back as the same float, independent of locale. to_chars
// writes no terminator, so the string's end comes from result.ptr.
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void Fracture::PrintMeshInfo() {
  const auto* filter = GetComponent<platform::MeshFilter>();
  if (filter == nullptr || filter->sharedMesh == nullptr) return;
  const platform::Mesh& mesh = *filter->sharedMesh;
  const std::vector<platform::Vector3> positions = mesh.GetVertices();
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  std::vector<platform::Vector2> uvs = mesh.GetUVs();
  // Normals and uvs are brought to the vertex count so that one index is valid in all three
  // arrays. A vertex without a normal prints zeros and LEN 0.
  normals.resize(positions.size(), platform::Vector3(0.0f));
  uvs.resize(positions.size(), platform::Vector2(0.0f));
  platform::Log::Message("Positions", gameObject());
  for (size_t i = 0; i < positions.size(); ++i) {
    const platform::Vector3& p = positions[i];
    const platform::Vector3& n = normals[i];
    platform::Log::Message("Vertex " + std::to_string(i), gameObject());
    platform::Log::Message("POS | X: " + Number(p.x) + " Y: " + Number(p.y) + " Z: " + Number(p.z),
                           gameObject());
    platform::Log::Message("NRM | X: " + Number(n.x) + " Y: " + Number(n.y) + " Z: " + Number(n.z) +
                               " LEN: " + Number(glm::length(n)),
                           gameObject());
    platform::Log::Message("UV  | U: " + Number(uvs[i].x) + " V: " + Number(uvs[i].y), gameObject());
    platform::Log::Message("", gameObject());
  }
}

}  // namespace fracture
