#pragma once
// Gives its renderer its own copies of its materials when it starts, so per-object settings
// (the cut-plane vectors, say) affect only this object and not every user of a shared material.

#include "platform/core/Component.h"

namespace fracture {

class UniqueMaterial : public platform::Component {
 public:
  void Start() override;
};

}  // namespace fracture
