/*
 * Colours one stage dot by comparing the persisted sub-stage with the dot's own number.
 */
#include "flow/ProgressColor.h"

#include "flow/ProgressKeys.h"
#include "platform/ui/Image.h"

namespace game {

void ProgressColor::Start() {
  const int subStage = ProgressKeys::FillDefault(ProgressKeys::kSubStage, 1);
  auto* image = GetComponent<platform::Image>();
  if (image == nullptr) return;
  // With sub-stage 3, dot 3 gets OnCol, dot 5 OffCol and dot 1 PassedCol.
  if (subStage == MyNumber) image->color = OnCol;
  else if (subStage < MyNumber) image->color = OffCol;
  else image->color = PassedCol;
}

void ProgressColor::Visit(platform::Visitor& v) {
  v.Field("OffCol", OffCol);
  v.Field("OnCol", OnCol);
  v.Field("PassedCol", PassedCol);
  v.Field("MyNumber", MyNumber);
}

}  // namespace game
