#pragma once
// The slice component: ComputeSlice cuts its object in two along a plane given in world space
// (a normal and a point on it). The halves are dynamic objects under the slice root (this
// object's name + "Slices", made once with its parent and world pose), with this object's tag,
// its material plus sliceOptions.insideMaterial, a convex collider like this one's and a body
// that starts with this body's velocities and settings. With sliceOptions.enableReslicing the
// halves carry a copy of this component one count further, up to sliceOptions.maxResliceCount.
// Afterwards this object is deactivated and onCompleted is notified (after every slice, reslices
// included; sliceOptions.invokeCallbacks is not consulted).
//
// The object needs a mesh holder, a renderer, a collider and a rigid body. Without a mesh the
// slice stops quietly; a missing part is a setup error that is logged, and nothing changes.

#include "fracture/CallbackOptions.h"
#include "fracture/SliceOptions.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fracture {

class Slice : public platform::Component {
 public:
  SliceOptions sliceOptions;
  CallbackOptions callbackOptions;
  int currentSliceCount = 0;
  platform::Ref<platform::GameObject> fragmentRoot;

  void ComputeSlice(const platform::Vector3& sliceNormalWorld, const platform::Vector3& sliceOriginWorld);

  void Visit(platform::Visitor& v) override;

 private:
  platform::GameObject* CreateSliceTemplate();
  void CopySliceComponent(platform::GameObject* obj);
};

}  // namespace fracture
