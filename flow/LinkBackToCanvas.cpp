/*
 * Switches on a result panel's parts one by one: ActivatePanelParts fixes the count and starts the
 * PartsActivation sequence, which fetches the list through ChosenParts before each part.
 */
#include "flow/LinkBackToCanvas.h"

#include "flow/CanvasManager.h"

namespace game {

// The pointer refers to the CanvasManager's own vector, so it is used at once and not held across
// a wait; null means no canvas was found.
const std::vector<platform::Ref<platform::GameObject>>* LinkBackToCanvas::ChosenParts() const {
  platform::GameObject* canvasObject = MainCanvas.Get();
  CanvasManager* canvas = canvasObject != nullptr ? canvasObject->GetComponent<CanvasManager>() : nullptr;
  if (canvas == nullptr) return nullptr;
  return isWin ? &canvas->WinPanelParts : &canvas->LosePanelParts;
}

void LinkBackToCanvas::ActivatePanelParts() {
  const auto* parts = ChosenParts();
  if (parts == nullptr) return;
  HowManyParts = static_cast<int>(parts->size());
  StartSequence("PartsActivation", PartsActivation());
}

// The list is looked up again for every part; one that has since shrunk ends the reveal.
platform::Sequence LinkBackToCanvas::PartsActivation() {
  for (int i = 0; i < HowManyParts; ++i) {
    const auto* parts = ChosenParts();
    if (parts == nullptr || i >= static_cast<int>(parts->size())) co_return;
    platform::GameObject* part = (*parts)[static_cast<size_t>(i)].Get();
    // An empty entry ends the whole reveal, so later parts stay as they are.
    if (part == nullptr) co_return;
    part->SetActive(true);
    co_await Wait(kPartIntervalSeconds);
  }
}

void LinkBackToCanvas::Visit(platform::Visitor& v) {
  v.Field("MainCanvas", MainCanvas);
  v.Field("HowManyParts", HowManyParts);
  v.Field("isWin", isWin);
  v.Operation("ActivatePanelParts", [this] { ActivatePanelParts(); });
}

}  // namespace game
