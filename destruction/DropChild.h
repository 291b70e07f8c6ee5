#pragma once
// Frees the listed objects from their parents when it starts, in order; each keeps its world
// pose. What they are for is the scene's business. An empty entry ends the start there.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class DropChild : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> TheChildren;

  void Start() override {
    for (const auto& entry : TheChildren) {
      platform::GameObject* child = entry.Get();
      if (child == nullptr) return;
      child->transform()->SetParent(nullptr, true);
    }
  }
  void Visit(platform::Visitor& v) override { v.Field("TheChildren", TheChildren); }
};

}  // namespace game
