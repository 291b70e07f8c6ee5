#pragma once
// Level layout files: one JSON file per world and stage, content/levels/world<W>-stage<S>.json,
// read into a LayoutData that the layout builders (LayoutBuilders.h) turn into the stage's
// template. Positions are (x, z) on the ground; rotations are degrees about world up.
//
//   {
//     "name": "Main Street",
//     "buildings": [{"type": "house", "position": [-20, 60], "rotation": 0, "colour": 1,
//                    "storeys": 2}],
//     "soldierGroups": [{"members": 3, "position": [0, 45], "rotation": 0, "walking": true}],
//     "waypoints": [[-10, 45], [10, 50]],
//     "tanks": [{"position": [0, 80], "rotation": 180}],
//     "barrels": [{"position": [4, 46]}],
//     "rocks": {"area": [120, 40], "count": 30},
//     "props": [{"type": "car", "position": [-30, 40], "rotation": 90,
//                "mover": {"kind": "shuttle", "to": [30, 40], "speed": 4}}]
//   }
//
// Only "soldierGroups" is required (a stage needs an enemy); every other list may be left out.
// Each problem is reported as "<file>: <field>: <value>: <what is wrong>"; a file with any
// problem gives no layout.

#include <optional>
#include <string>
#include <vector>

namespace game::content {

/// Where a layout may put things: the town's ground in front of the launcher.
struct LayoutArea {
  float minX = -75.0f, maxX = 75.0f;
  float minZ = 25.0f, maxZ = 130.0f;
};
inline constexpr LayoutArea kLayoutArea{};

struct LayoutPlace {
  float x = 0.0f, z = 0.0f;
  float rotation = 0.0f;  ///< degrees about world up
};

struct LayoutBuilding {
  std::string type;  ///< a building builder's name (LayoutBuilders.h)
  LayoutPlace place;
  int colour = 0;    ///< the type's colour number
  int storeys = 0;   ///< how tall, within the type's range; 0: the type's usual height
};

struct LayoutSoldierGroup {
  int members = 1;
  LayoutPlace place;       ///< the middle of the group's row
  bool walking = false;    ///< walks the layout's waypoints (else stands guard)
  float spacing = 2.5f;    ///< between neighbours in the row
};

struct LayoutMover {
  std::string kind;         ///< "shuttle", "slide", "spin" or "ride"
  float toX = 0.0f, toZ = 0.0f;  ///< shuttle: the far end
  float speed = 2.0f;       ///< shuttle, slide: units per second; spin: degrees per second
  float left = -5.0f, right = 5.0f;  ///< slide: turning points from the start x
  bool startRight = true;   ///< slide
  bool forwardSpin = false, rightSpin = false, upSpin = true;  ///< spin
  int on = -1;              ///< ride: the index of the prop it rides on
};

struct LayoutProp {
  std::string type;  ///< a prop builder's name
  LayoutPlace place;
  std::optional<LayoutMover> mover;
};

struct LayoutRocks {
  float width = 0.0f, depth = 0.0f;
  int count = 0;
};

struct LayoutData {
  std::string file;  ///< the file name, for messages
  std::string name;
  std::vector<LayoutBuilding> buildings;
  std::vector<LayoutSoldierGroup> soldierGroups;
  std::vector<LayoutPlace> waypoints;
  std::vector<LayoutPlace> tanks;
  std::vector<LayoutPlace> barrels;
  LayoutRocks rocks;
  std::vector<LayoutProp> props;

  int SoldierCount() const;
};

/// "world<W>-stage<S>.json".
std::string LayoutFileName(int world, int stage);
/// The shipped levels folder: beside the build (../content/levels from the executable's
/// folder) when it is there, else the source tree's.
std::string FindLevelsDirectory();

/// Parses and validates one layout; problems are appended to `problems` (one line each) and
/// give no layout.
std::optional<LayoutData> ParseLayout(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>& problems);
/// Reads and parses a file; a missing or unreadable file is a problem too.
std::optional<LayoutData> LoadLayoutFile(const std::string& path, std::vector<std::string>& problems);

/// Validates every layout file of `directory` and checks that all 42 are there; one line per
/// problem in `problems`. Returns the number of files read.
int CheckLevelsDirectory(const std::string& directory, std::vector<std::string>& problems);

}  // namespace game::content
