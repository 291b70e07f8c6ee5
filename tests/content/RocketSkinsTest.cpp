// The skins reach the rockets: every copy of the shipped rocket templates shows the equipped
// skin's model and carries its colours on the trail and on the fire of its blasts.

#include <gtest/gtest.h>

#include "content/RocketTemplates.h"
#include "content/Screens.h"
#include "economy/RocketSkins.h"
#include "economy/UnlockedStuff.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/Store.h"
#include "weapons/RocketToDestination.h"

namespace game {
namespace {

using platform::GameObject;
using platform::ParticleSystem;

// Skin numbers start at 1 and include the count itself. The table and the rocket each hold a
// skin-to-blast mapping, so a change to one has to be matched in the other.
TEST(RocketSkinTableTest, EachSkinsBlastIsTheOneTheRocketPicksForItsNumber) {
  for (int skin = 1; skin <= kRocketSkinCount; ++skin)
    EXPECT_EQ(RocketSkin(skin).effectIndex, RocketToDestination::EffectIndexForSkin(skin)) << RocketSkin(skin).name;
}

class RocketSkinsTest : public platform::testing::SceneTest {};

TEST_F(RocketSkinsTest, ACopyOfEitherRocketShowsTheEquippedSkinAndItsColours) {
  const content::RocketTemplates templates = content::BuildRocketTemplates();
  content::AddRocketSkins(templates.rocket, templates.splitRocket);
  // The templates are built once, before any skin is stored, so passing for 7 and then for 3 shows
  // that a copy follows the stored skin at the time it is made and not one fixed in the template.
  for (int skin : {7, 3}) {
    platform::Store::SetInt("SkinCurrent", skin);
    const RocketSkinLook& look = RocketSkin(skin);
    for (GameObject* original : {templates.rocket, templates.splitRocket}) {
      GameObject* rocket = platform::Instantiate(*original, {0.0f, 200.0f, 0.0f}, platform::Quaternion(1, 0, 0, 0));
      // The copy gets one frame to run before its models and colours are read.
      Step();
      EXPECT_FALSE(rocket->transform()->Find("Model")->gameObject()->activeSelf()) << "the plain model is hidden";
      auto* models = rocket->transform()->Find("RocketSkins")->gameObject()->GetComponent<UnlockedStuff>();
      // The list is indexed by the skin number itself, so slot 0 is left out. With skin 3
      // equipped, model 3 must be active and each other number inactive.
      for (int n = 1; n <= kRocketSkinCount; ++n)
        EXPECT_EQ(models->TheRockets[static_cast<size_t>(n)]->activeSelf(), n == skin) << skin << " model " << n;
      auto* trail = rocket->transform()->Find("SmokeTrail")->gameObject()->GetComponent<ParticleSystem>();
      EXPECT_EQ(trail->settings.startColor, look.trailColor) << skin;
      // A rocket carries several blasts, and each one's fire is checked, not just the blast this
      // skin would pick.
      for (const auto& effect : rocket->GetComponent<RocketToDestination>()->ExplosionFx) {
        auto* fire = effect->transform()->Find("Fire")->gameObject()->GetComponent<ParticleSystem>();
        EXPECT_EQ(fire->settings.startColor, look.blastColor) << skin << " " << effect->name();
      }
      // Removed at once, so that no earlier copy is left in the scene when the next is made.
      platform::DestroyImmediate(rocket);
    }
  }
}

}  // namespace
}  // namespace game
