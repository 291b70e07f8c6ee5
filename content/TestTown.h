#pragma once
// A fixed test town of known places, for the end-to-end tests, the blast pictures and anyone who
// wants one scene with every kind of target: a street of eight pre-cut buildings (houses and sheds
// in front, blocks of flats and towers behind), ten soldiers in three groups in front of them,
// three barrels close enough to chain, and a tank in the street. The levels themselves come from
// their layouts.

namespace game::content {

void BuildTestTown();
/// The game scene with the test town (instead of a level layout).
void BuildGameSceneWithTown();

}  // namespace game::content
