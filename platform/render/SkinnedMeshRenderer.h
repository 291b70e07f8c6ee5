#pragma once
// The renderer of a character: one rigid mesh per bone, each drawn at its bone's world pose, so
// a ragdoll's limbs carry their pieces of the body wherever physics throws them. `sharedMaterials`
// apply to every segment (material index = submesh index, as for MeshRenderer), and so does
// `colorOverride` (a fade of the whole character, see MaterialColorOverride.h).
//
// Segment i rides on bones[i]. The bones are a list of Refs of their own so that a copy of a
// character template (Instantiate) follows its own bones, not the template's.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialColorOverride.h"
#include "platform/render/Mesh.h"

namespace platform {

struct SkinSegment {
  std::shared_ptr<Mesh> mesh;
  Matrix4x4 bindOffset{1.0f};  ///< mesh space to bone space
};

class SkinnedMeshRenderer : public Component {
 public:
  std::vector<Ref<GameObject>> bones;  ///< one per segment; a segment without a bone is not drawn
  std::vector<SkinSegment> segments;
  std::vector<MaterialRef> sharedMaterials;
  bool castShadows = true;
  MaterialColorOverride colorOverride;

  /// Draws material slot `slot` (-1: every slot) in `color` instead of its material's colour.
  void SetColorOverride(const Vector4& color, int slot = -1) {
    colorOverride.Set(color, slot, static_cast<int>(sharedMaterials.size()));
  }
  void ClearColorOverride() { colorOverride.Clear(); }

  void AddSegment(GameObject* bone, std::shared_ptr<Mesh> mesh, const Matrix4x4& bindOffset = Matrix4x4(1.0f)) {
    bones.resize(segments.size());
    bones.emplace_back(bone);
    segments.push_back({std::move(mesh), bindOffset});
  }

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("bones", bones);
    v.Field("segments", segments);
    v.Field("sharedMaterials", sharedMaterials);
    v.Field("castShadows", castShadows);
    v.Field("colorOverride", colorOverride);
  }

  static const std::vector<SkinnedMeshRenderer*>& Active() { return active_; }
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<SkinnedMeshRenderer*> active_;
};

inline const bool kSkinnedMeshRendererStatics =
    RegisterStatics("SkinnedMeshRenderer", &SkinnedMeshRenderer::ResetStatics);

}  // namespace platform
