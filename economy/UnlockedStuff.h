#pragma once
// Shows the equipped skin's model: element n of TheRockets is the model of skin n (element 0 is
// never touched). When it starts, and every frame until the level starts (GameStarted), the model
// of "SkinCurrent" is active and every other one inactive, so a skin equipped in the shop shows at
// once; after the start the models are left as they are until the next scene load.
//
// A stored skin number without a model (a hand-edited or older store) shows skin 1 rather than
// nothing; the stored value itself is left alone.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class UnlockedStuff : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> TheRockets;

  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override { v.Field("TheRockets", TheRockets); }

 private:
  void ShowEquipped();
};

}  // namespace game
