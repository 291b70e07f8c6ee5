#pragma once
// A town to play until the level layouts arrive: a street of eight pre-cut buildings (houses and
// sheds in front, blocks of flats and towers behind), ten soldiers in three groups in front of
// them, three barrels close enough to chain, and a tank in the street. Built after the game
// scene.

namespace game::content {

void BuildTestTown();
/// The game scene with the test town, as the scene manager builds it for every level.
void BuildGameSceneWithTown();

}  // namespace game::content
