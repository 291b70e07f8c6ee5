/*
 * Swaps the medal image's sprite on enable according to the persisted sub-stage.
 */
#include "flow/MedalChange.h"

#include "flow/ProgressKeys.h"

namespace game {

void MedalChange::OnEnable() {
  // Runs before the image check, so an unset sub-stage is stored as 1 even when MedalUI is empty.
  const int subStage = ProgressKeys::FillDefault(ProgressKeys::kSubStage, 1);
  platform::Image* medal = MedalUI.Get();
  if (medal == nullptr) return;
  if (subStage == ProgressKeys::kBonusSubStage) medal->sprite = BonusMedal;
  if (subStage == ProgressKeys::kLastSubStage) medal->sprite = WorldMedal;
}

void MedalChange::Visit(platform::Visitor& v) {
  v.Field("BonusMedal", BonusMedal);
  v.Field("WorldMedal", WorldMedal);
  v.Field("MedalUI", MedalUI);
}

}  // namespace game
