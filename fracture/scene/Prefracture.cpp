/*
 * Breaks an object into frozen fragments ahead of play. ComputeFracture checks the mode and the
 * object's parts, finds or makes the fragment root, lets Fragmenter work from a temporary
 * template, then deactivates the original and notifies the listeners. The template carries the
 * trigger options and listeners into the fragments, so they can release themselves later without
 * this component.
 */
#include "fracture/scene/Prefracture.h"

#include "fracture/scene/Fragmenter.h"
#include "fracture/scene/PieceTemplate.h"
#include "fracture/scene/SceneSetup.h"
#include "fracture/scene/UnfreezeFragment.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

using platform::GameObject;

void Prefracture::Visit(platform::Visitor& v) {
  v.Field("triggerOptions", triggerOptions);
  v.Field("fractureOptions", fractureOptions);
  v.Field("callbackOptions", callbackOptions);
  v.Field("prefractureOptions", prefractureOptions);
  v.Field("fragmentRoot", fragmentRoot);
  // The operation captures this, so it must not be called once the component is destroyed.
  v.Operation("ComputeFracture", [this] { ComputeFracture(); });
}

void Prefracture::OnValidate() { scene_setup::WarnIfParentScaledUnevenly(*gameObject()); }

void Prefracture::ComputeFracture() {
  if (!platform::Application::isEditor() || platform::Application::isPlaying()) return;
  GameObject& self = *gameObject();
  // A missing mesh ends the call silently, a missing part is logged. Both checks come before
  // anything is created, so a refused call leaves the scene as it was.
  if (!scene_setup::HasSharedMesh(self)) return;
  if (const std::string missing = scene_setup::MissingParts(self); !missing.empty()) {
    platform::Log::Error("Prefracture: " + missing + "; nothing was fractured", &self);
    return;
  }
  // A root that is already set is reused and receives the new fragments.
  if (!fragmentRoot) fragmentRoot = scene_setup::CreateFragmentRoot(self, self.name() + "Fragments");
  GameObject* fragmentTemplate = CreateFragmentTemplate();
  Fragmenter::Fracture(&self, fractureOptions, fragmentTemplate, fragmentRoot.Get(),
                       prefractureOptions.saveFragmentsToDisk, prefractureOptions.saveLocation,
                       platform::Vector3(0.0f), prefractureOptions.saveFormat);
  platform::DestroyImmediate(fragmentTemplate);
  self.SetActive(false);
  for (const CallbackOptions::CompletedListener& listener : callbackOptions.onCompleted) {
    if (listener) listener();
  }
}

GameObject* Prefracture::CreateFragmentTemplate() {
  GameObject* obj = GameObject::CreateTemplate("Fragment");
  obj->SetTag(tag());
  auto* body = AddPieceComponents(obj, *this, fractureOptions.insideMaterial);
  body->SetConstraints(platform::kFreezeAll);
  auto* unfreeze = obj->AddComponent<UnfreezeFragment>();
  unfreeze->unfreezeAll = prefractureOptions.unfreezeAll;
  unfreeze->triggerOptions = triggerOptions;
  // The same listeners run at the end of ComputeFracture and again when a hit or trigger entry
  // releases a fragment.
  unfreeze->onFractureCompleted = callbackOptions.onCompleted;
  return obj;
}

}  // namespace fracture
