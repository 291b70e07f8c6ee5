#pragma once
// The fade of a dead soldier, on its root. ChangeMaterials starts the sequence "FadeNow": 3.3 s of
// game time later the body, its second mesh and the gun get their fading materials
// (ChangeMaterialsNow); 0.1 s later the fade animators on the body mesh, the second mesh and the
// gun are enabled (they start disabled, and each plays its fade clip once enabled); 2 s later
// the gun and then the soldier are destroyed: 5.4 s after the hit.
//
// A missing body material or mesh is logged as "Materials or SkinnedMeshRenderer not set!", a
// missing second-mesh material or mesh as "Materials or skinnedMeshRendererA not set!", and the
// swap goes on with the rest. Any other missing reference (the gun, its material or renderers,
// a fade animator) ends the sequence where it is met.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace platform

namespace game {

class SwitchMaterialDravo : public platform::Behaviour {
 public:
  static constexpr float kSwapDelay = 3.3f;
  static constexpr float kFadeStartDelay = 0.1f;
  static constexpr float kRemoveDelay = 2.0f;

  platform::MaterialRef newMaterial1;  ///< fading material of the body mesh's first slot
  platform::MaterialRef newMaterial2;  ///< fading material of the body mesh's second slot
  platform::Ref<platform::SkinnedMeshRenderer> skinnedMeshRenderer;   ///< the body mesh
  platform::MaterialRef newMaterialA;  ///< fading material of the second mesh
  platform::Ref<platform::SkinnedMeshRenderer> skinnedMeshRendererA;  ///< a second mesh (one slot)
  platform::MaterialRef GunMaterial;   ///< fading material of the gun
  platform::Ref<platform::GameObject> TheGun;  ///< the gun model (the ragdoll's `Gun`)
  platform::Ref<platform::MeshRenderer> GunPart1;
  platform::Ref<platform::MeshRenderer> GunPart2;
  platform::Ref<platform::MeshRenderer> GunPart3;

  /// Starts the fade sequence.
  void ChangeMaterials();
  /// Swaps the materials at once; false when a gun reference is missing.
  bool ChangeMaterialsNow();

  void Visit(platform::Visitor& v) override;

 private:
  platform::Sequence FadeNow();
};

}  // namespace game
