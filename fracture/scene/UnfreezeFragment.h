#pragma once
// Releases a frozen pre-made fragment: a collision whose force (impulse / fixed step) is above
// triggerOptions.minimumCollisionForce, or another collider entering its trigger volume, with
// the tag filter applied to both, unfreezes it — with unfreezeAll every UnfreezeFragment under
// the same parent — and notifies onFractureCompleted once. triggerOptions.triggerType is not
// consulted. A fragment unfreezes once and stays so.

#include <functional>
#include <vector>

#include "fracture/TriggerOptions.h"
#include "platform/core/Component.h"

namespace fracture {

class UnfreezeFragment : public platform::Component {
 public:
  TriggerOptions triggerOptions;
  bool unfreezeAll = true;
  std::vector<std::function<void()>> onFractureCompleted;
  bool isFrozen = true;

  void Visit(platform::Visitor& v) override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void Unfreeze();
  void UnfreezeThis();
  bool TagAllowed(const platform::GameObject& other) const;
};

}  // namespace fracture
