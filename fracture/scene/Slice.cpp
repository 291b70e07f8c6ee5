/*
 * Cuts an object in two and puts the halves in its place. ComputeSlice checks the object, makes
 * sure there is a root, builds a template, brings the plane into local space and hands all of it
 * to Fragmenter; then it drops the template, deactivates the object and notifies the listeners.
 * Reslicing needs no outside bookkeeping, since the count and the root travel in the copied
 * component.
 */
#include "fracture/scene/Slice.h"

#include "fracture/scene/Fragmenter.h"
#include "fracture/scene/PieceTemplate.h"
#include "fracture/scene/InitialMotion.h"
#include "fracture/scene/SceneSetup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture {

using platform::GameObject;

void Slice::Visit(platform::Visitor& v) {
  v.Field("sliceOptions", sliceOptions);
  v.Field("callbackOptions", callbackOptions);
  v.Field("currentSliceCount", currentSliceCount);
  v.Field("fragmentRoot", fragmentRoot);
}

void Slice::ComputeSlice(const platform::Vector3& sliceNormalWorld,
                         const platform::Vector3& sliceOriginWorld) {
  GameObject& self = *gameObject();
  if (!scene_setup::HasSharedMesh(self)) return;
  if (const std::string missing = scene_setup::MissingParts(self); !missing.empty()) {
    platform::Log::Error("Slice: " + missing + "; nothing was sliced", &self);
    return;
  }
  // The root must be set before the template is built, because CopySliceComponent copies it. That
  // way halves of halves land under the same root instead of making a new one.
  if (!fragmentRoot) fragmentRoot = scene_setup::CreateFragmentRoot(self, self.name() + "Slices");
  GameObject* sliceTemplate = CreateSliceTemplate();
  const platform::Transform& t = *transform();
  const platform::Vector3 normal = glm::inverse(t.rotation()) * sliceNormalWorld;
  const platform::Vector3 origin = t.InverseTransformPoint(sliceOriginWorld);
  Fragmenter::Slice(&self, normal, origin, sliceOptions, sliceTemplate, fragmentRoot.Get());
  platform::Destroy(sliceTemplate);
  self.SetActive(false);
  for (const CallbackOptions::CompletedListener& listener : callbackOptions.onCompleted) {
    if (listener) listener();
  }
}

GameObject* Slice::CreateSliceTemplate() {
  GameObject* obj = GameObject::CreateTemplate("Slice");
  obj->SetTag(tag());
  AddPieceComponents(obj, *this, sliceOptions.insideMaterial);
  auto* motion = obj->AddComponent<InitialMotion>();
  const auto* ownBody = GetComponent<platform::Rigidbody>();
  motion->velocity = ownBody->velocity();
  motion->angularVelocity = ownBody->angularVelocity();
  // With maxResliceCount 2, the original at count 0 gives halves at 1 and those give halves at 2;
  // cutting these leaves pieces without a Slice component, which PlaneSlicer's sweep passes over.
  if (sliceOptions.enableReslicing && currentSliceCount < sliceOptions.maxResliceCount)
    CopySliceComponent(obj);
  return obj;
}

void Slice::CopySliceComponent(GameObject* obj) {
  auto* copy = obj->AddComponent<Slice>();
  copy->sliceOptions = sliceOptions;
  copy->callbackOptions = callbackOptions;
  copy->currentSliceCount = currentSliceCount + 1;
  copy->fragmentRoot = fragmentRoot;
}

}  // namespace fracture
