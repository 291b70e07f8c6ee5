#pragma once
// A pre-cut building. Its first child is the intact model (tag "Building", a rigid body, so that
// blasts find it); anywhere below it lie the ready-made pieces, tagged "Fragment", each with a mesh
// renderer.
//
// At start the pieces are collected depth first (active or not) into `fragments`, and each one
// without a HitBlock yet is equipped: a HitBlock, a kinematic rigid body of mass 10000, a capsule
// fitted to its mesh and slimmed to a third of the fitted radius; then it is hidden and given a
// material drawn from `randomMat`. A piece that already has a HitBlock is left as it is. An empty
// `randomMat` or a piece without a mesh renderer ends the start at that piece.
//
// Collapse (first call only): the intact model is hidden, and every collected piece with a HitBlock
// is made dynamic and shown, in order.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace game {

class AddToFracture : public platform::Behaviour {
 public:
  static constexpr float kPieceMass = 10000.0f;
  static constexpr float kCapsuleSlimming = 1.0f / 3.0f;

  int CollapseOnce = 0;                                       ///< 1 once the building collapsed
  std::vector<platform::Ref<platform::GameObject>> fragments;  ///< the pieces, collected at start
  std::vector<platform::MaterialRef> randomMat;               ///< materials a piece may get

  void Start() override;
  /// Collapses the building; acts on the first call only.
  void Collapse();

  void Visit(platform::Visitor& v) override;

 private:
  void Collect(const platform::Transform& node);
  /// False when the piece cannot be finished (no materials, no mesh renderer).
  bool Equip(platform::GameObject& piece);
};

}  // namespace game
