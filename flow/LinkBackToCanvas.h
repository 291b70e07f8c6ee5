#pragma once
// Reveals the parts of a result panel one after another, 0.2 scaled seconds apart: the win
// panel's parts when `isWin` is set, else the lose panel's, as listed by the CanvasManager on
// `MainCanvas`. Started by name (ActivatePanelParts) from the panel's own content, e.g. an
// animation event at the end of its opening.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class LinkBackToCanvas : public platform::Behaviour {
 public:
  static constexpr float kPartIntervalSeconds = 0.2f;

  platform::Ref<platform::GameObject> MainCanvas;  ///< carries the CanvasManager
  int HowManyParts = 0;                            ///< set when the reveal starts
  bool isWin = true;

  void ActivatePanelParts();
  platform::Sequence PartsActivation();
  void Visit(platform::Visitor& v) override;

 private:
  const std::vector<platform::Ref<platform::GameObject>>* ChosenParts() const;
};

}  // namespace game
