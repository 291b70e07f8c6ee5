#pragma once
// The decline button of a result panel appears only after a delay: each time the panel is
// enabled the button is revealed 3.1 s of game time later, unless the multiplier offer was
// settled in the meantime (settling clears ShowNoThanksCanHappen).

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/StaticsRegistry.h"

namespace game {

class ShowNoThanks : public platform::Behaviour {
 public:
  static constexpr float kDelaySeconds = 3.1f;

  static inline bool ShowNoThanksCanHappen = true;  ///< the delayed button may still appear
  static void ResetStatics() { ShowNoThanksCanHappen = true; }

  platform::Ref<platform::GameObject> NoThanksButton;

  void OnEnable() override;
  platform::Sequence RevealAfterDelay();

  void Visit(platform::Visitor& v) override { v.Field("NoThanksButton", NoThanksButton); }
};

inline const bool kShowNoThanksStatics = platform::RegisterStatics("ShowNoThanks", &ShowNoThanks::ResetStatics);

}  // namespace game
