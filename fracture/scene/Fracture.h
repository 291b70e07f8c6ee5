#pragma once
// The fracture component: breaks its object into fragment objects when it is triggered — by a
// collision whose force (impulse / fixed step) is above triggerOptions.minimumCollisionForce, by
// another collider entering its trigger volume, by triggerOptions.triggerKey, or by a call
// (CauseFracture, ForceFractureIfInRange). Every path first notifies callbackOptions.onFracture,
// then fractures. The tag filter applies to the collision and trigger paths only.
//
// A fracture makes the fragment root (this object's name + "Fragments", with its parent and
// world pose) once, builds a fragment template (tag "Fragment", this object's material plus the
// inside material, a convex collider like this one's, a kinematic body with this body's
// settings), lets the fragmenter make the fragments under the root, then destroys the template,
// deactivates this object and notifies onCompleted (for refractures only when
// refractureOptions.invokeCallbacks). With refracturing the fragments carry a copy of this
// component one generation further, up to refractureOptions.maxRefractureCount; all generations
// share the first fragment root. In asynchronous mode the cuts run one per frame and this object
// stays active and triggerable until the last one. With fractureOptions.pattern Impact, the cuts
// centre on the trigger's point (the contact point of a collision, else this object's position).
//
// The object needs a mesh holder, a renderer, a collider and a rigid body. Without a mesh the
// fracture stops quietly (after onFracture); a missing renderer, collider or body is a setup
// error that is logged, and the object stays as it was.

#include "fracture/CallbackOptions.h"
#include "fracture/FractureOptions.h"
#include "fracture/RefractureOptions.h"
#include "fracture/TriggerOptions.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fracture {

class Fracture : public platform::Component {
 public:
  TriggerOptions triggerOptions;
  FractureOptions fractureOptions;
  RefractureOptions refractureOptions;
  CallbackOptions callbackOptions;
  /// How many fractures led to this object (0 for an original).
  int currentRefractureCount = 0;
  /// The parent of every generation of fragments; made at the first fracture.
  platform::Ref<platform::GameObject> fragmentRoot;

  /// Notifies onFracture (no instigator, this object, its position), then fractures.
  void CauseFracture();
  /// Notifies onFracture (`collider`, this object, its position), then fractures; the caller has
  /// decided that the collider is in range.
  void ForceFractureIfInRange(platform::Collider* collider);
  /// Logs every vertex of this object's mesh: position, normal with its length, uv.
  void PrintMeshInfo();

  void Visit(platform::Visitor& v) override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnValidate() override;

 private:
  void ComputeFracture();
  platform::GameObject* CreateFragmentTemplate();
  void CopyFractureComponent(platform::GameObject* obj);
  void CompleteFracture(platform::GameObject* fragmentTemplate);
  bool TagAllowed(const platform::GameObject& other) const;
  /// Notifies onFracture, then fractures around `point` (world space; the impact pattern's centre).
  void Trigger(platform::Collider* instigator, const platform::Vector3& point);

  platform::Vector3 impactPoint_{0.0f};  ///< world space, of the trigger being handled
};

}  // namespace fracture
