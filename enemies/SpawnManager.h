#pragma once
// Spawns the level's layout. When it starts: "World" and "SubStage" are defaulted to 1 when they
// read 0; then, unless `Testing`, the layout of the persisted world and sub-stage is
// instantiated (element s - 1 of that world's array, at the template's own pose, with no
// parent), and for worlds 2 to 6 terrain 0 is switched off and that world's terrain on (after the
// layout is instantiated). A "World" outside 1 to 6 or a "SubStage" outside 1 to 7 spawns nothing
// and leaves the terrains alone; a layout array too short for the sub-stage, an empty element or
// a missing terrain ends the start where it is met.
//
// Last, whatever happened above (Testing included), the scene's nav mesh is baked from the static
// colliders now in the scene, so walking soldiers of the layout (or placed in a test scene) have
// ground to walk on.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class SpawnManager : public platform::Behaviour {
 public:
  using Layouts = std::vector<platform::Ref<platform::GameObject>>;

  bool Testing = false;  ///< spawn no layout: play with what the scene holds
  Layouts World1Level;   ///< element s - 1: the layout of sub-stage s
  Layouts World2Level;
  Layouts World3Level;
  Layouts World4Level;
  Layouts World5Level;
  Layouts World6Level;
  /// Element 0: the terrain active in the scene (world 1's); element w - 1: world w's.
  std::vector<platform::Ref<platform::GameObject>> WorldTerrains;

  void Start() override;
  /// Instantiates the element of `layouts` for the persisted "SubStage"; false when the array is
  /// too short, the element empty or the sub-stage outside 1 to 7.
  bool WorldSpawn(const Layouts& layouts);
  void Visit(platform::Visitor& v) override;

 private:
  void SpawnForWorld();
  static void BakeNavMesh();
};

}  // namespace game
