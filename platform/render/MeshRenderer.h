#pragma once
// Draws the mesh of the MeshFilter on the same object with one material per submesh (a fracture
// fragment has two: its surface and its cut face). Submeshes past the material list reuse the
// last material, as do materials past the submeshes. `colorOverride` replaces the colour of a
// slot for this renderer alone (see MaterialColorOverride.h).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialColorOverride.h"

namespace platform {

class MeshRenderer : public Component {
 public:
  std::vector<MaterialRef> sharedMaterials;
  bool castShadows = true;
  MaterialColorOverride colorOverride;

  /// Draws material slot `slot` (-1: every slot) in `color` instead of its material's colour.
  void SetColorOverride(const Vector4& color, int slot = -1) {
    colorOverride.Set(color, slot, static_cast<int>(sharedMaterials.size()));
  }
  void ClearColorOverride() { colorOverride.Clear(); }

  MaterialRef sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(MaterialRef material) { sharedMaterials = {std::move(material)}; }

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("sharedMaterials", sharedMaterials);
    v.Field("castShadows", castShadows);
    v.Field("colorOverride", colorOverride);
  }

  /// Enabled renderers on active objects (the renderer service walks these).
  static const std::vector<MeshRenderer*>& Active() { return active_; }
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<MeshRenderer*> active_;
};

inline const bool kMeshRendererStatics = RegisterStatics("MeshRenderer", &MeshRenderer::ResetStatics);

}  // namespace platform
