#pragma once
// The edit-time fracture: while the engine is in edit mode (platform::Application, switched on
// by content builders and baking tools; never during play), ComputeFracture breaks the object
// into frozen fragments under its fragment root (name + "Fragments"). Each fragment keeps this
// object's tag, has a rigid body with every position and rotation frozen and an
// UnfreezeFragment that releases it (with prefractureOptions.unfreezeAll, all its siblings too)
// on a hard enough hit or a trigger entry. With prefractureOptions.saveFragmentsToDisk the
// fragment meshes are also written into prefractureOptions.saveLocation. During play
// ComputeFracture does nothing.

#include "fracture/CallbackOptions.h"
#include "fracture/FractureOptions.h"
#include "fracture/PrefractureOptions.h"
#include "fracture/TriggerOptions.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fracture {

class Prefracture : public platform::Component {
 public:
  TriggerOptions triggerOptions;
  FractureOptions fractureOptions;
  CallbackOptions callbackOptions;
  PrefractureOptions prefractureOptions;
  platform::Ref<platform::GameObject> fragmentRoot;

  void ComputeFracture();

  void Visit(platform::Visitor& v) override;
  void OnValidate() override;

 private:
  platform::GameObject* CreateFragmentTemplate();
};

}  // namespace fracture
