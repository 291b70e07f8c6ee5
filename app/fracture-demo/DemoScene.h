#pragma once
// The sample scene of the fracture library: a floor, a statue that breaks around the ball's
// impact, a wall that breaks over several frames, a stack of crates whose pieces break again, a
// pillar that breaks into Voronoi cells on a key, a column broken while the scene is built whose
// frozen pieces fall when hit, posts to cut with the plane slicer, the
// free-flying camera with its projectile, and a help text.

#include <string_view>

namespace fracture::demo {

inline constexpr int kDemoSceneIndex = 0;

/// The keys, as the help text and the README list them.
inline constexpr std::string_view kHelpText =
    "Fracture demo\n"
    "Mouse: look around    W A S D: move\n"
    "Space: fire a ball (breaks the statue, wall, crates and column)\n"
    "B: break the pillar\n"
    "Q / E: turn the cutting plane    Left Shift: cut the posts\n"
    "H: show or hide this help    Esc: quit";

void RegisterScenes();
void BuildDemoScene();

}  // namespace fracture::demo
