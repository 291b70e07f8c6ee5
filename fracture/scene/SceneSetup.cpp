/*
 * Holds the checks and preparations that Slice and Prefracture run before cutting, plus a key test
 * for triggers. The mesh check is separate from MissingParts so that callers can stop silently
 * without a mesh but log other faults; both components call them in that order.
 */
#include "fracture/scene/SceneSetup.h"

#include "fracture/scene/Fragmenter.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fracture::scene_setup {

std::string MissingParts(const platform::GameObject& object) {
  const std::string quoted = "'" + object.name() + "'";
  if (object.GetComponent<platform::MeshRenderer>() == nullptr) return quoted + " has no renderer";
  if (object.GetComponent<platform::Collider>() == nullptr) return quoted + " has no collider";
  if (object.GetComponent<platform::Rigidbody>() == nullptr) return quoted + " has no rigid body";
  // Reached only when all three components are present; otherwise the first one missing is the one
  // reported.
  return Fragmenter::SetupError(&object);
}

bool HasSharedMesh(const platform::GameObject& object) {
  const auto* filter = object.GetComponent<platform::MeshFilter>();
  return filter != nullptr && filter->sharedMesh != nullptr;
}

platform::GameObject* CreateFragmentRoot(const platform::GameObject& object, std::string_view name) {
  const platform::Transform& t = *object.transform();
  platform::GameObject* root = platform::GameObject::Create(name, t.parent());
  root->transform()->SetPositionAndRotation(t.position(), t.rotation());
  root->transform()->SetLocalScale(platform::Vector3(1.0f));
  return root;
}

void WarnIfParentScaledUnevenly(const platform::GameObject& object) {
  const platform::Transform* parent = object.transform()->parent();
  if (parent == nullptr) return;
  const platform::Vector3 s = parent->localScale();
  // Only the direct parent is tested, and by exact comparison: (2, 2, 2) passes, while (1, 1,
  // 1.001) already warns.
  if (s.y != s.z || s.x != s.z || s.x != s.y) platform::Log::Warning(kUniformScaleWarning, &object);
}

bool TriggerKeyPressed(int triggerKey) {
  // Undoes the shift of TriggerKeyCode: code 1 is key 0 and code kKeyCount the last key. The range
  // check keeps other values out of the cast.
  if (triggerKey <= 0 || triggerKey > platform::kKeyCount) return false;
  return platform::Input::KeyPressed(static_cast<platform::Key>(triggerKey - 1));
}

}  // namespace fracture::scene_setup
