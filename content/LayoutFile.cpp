/*
 * Turns a stage's JSON text into a checked LayoutData, or into lines saying what is wrong with it.
 * ParseLayout makes one Reader per file and hands it through the Read functions, whose helpers
 * store a value that passes and otherwise append a problem and raise the Reader's count. Reading
 * goes on after a problem, so one run can report several; entries left half filled do no harm,
 * because a count above zero drops the whole layout at the end. LoadLayoutFile feeds ParseLayout
 * from disk, and CheckLevelsDirectory does so for a folder of stages.
 */
#include "content/LayoutFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "content/LayoutBuilders.h"
#include "flow/ProgressKeys.h"

namespace game::content {

using Json = nlohmann::json;

namespace {

constexpr int kMaxGroupMembers = 12;
constexpr int kMaxRocks = 400;
// Whether a player who aims well can clear the stage: every soldier lies within this distance of
// one of at most kShotsForSoldiers blast points (a blast reaches 15; the margin covers aim and a
// group that has walked apart a little), leaving the other rockets for misses and buildings.
constexpr float kBlastReachForCheck = 10.0f;
constexpr int kShotsForSoldiers = 10;

// Compact JSON text of a value for a message. Up to 60 characters are shown whole; a longer text
// keeps its first 57 and gains three dots, so a long list given by mistake cannot flood the line.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// Reads one layout, collecting every problem with the field path where it was met.
class Reader {
 public:
  Reader(const std::string& file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

  // For a field that is there but wrong, so its value is shown; the overload below serves fields
  // that are missing or unknown. Both must raise count_, since that number decides whether
  // ParseLayout returns a layout.
  void Problem(const std::string& field, const Json& value, const std::string& what) {
    problems_.push_back(file_ + ": " + field + ": " + Shown(value) + ": " + what);
    ++count_;
  }
  void Problem(const std::string& field, const std::string& what) {
    problems_.push_back(file_ + ": " + field + ": " + what);
    ++count_;
  }
  // Problems met by this Reader alone. The vector is shared between files when a folder is
  // checked, so its size cannot tell whether this file passed.
  int count() const { return count_; }

  // Points into the parsed JSON, so the result is good only while `object` lives. An absent key
  // gives nullptr, with a problem just when it is required; a key holding null is returned and
  // then fails the caller's type test.
  const Json* Member(const Json& object, const std::string& path, const char* key, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (required) Problem(path + key, "missing");
      return nullptr;
    }
    return &*it;
  }
  // True when a value was stored. In the other cases `out` keeps what it held, which is how an
  // optional field's struct default survives. Both limits are themselves allowed, and the same
  // contract holds for Integer, Bool and String.
  bool Number(const Json& object, const std::string& path, const char* key, float& out, bool required,
              float lo = -1e6f, float hi = 1e6f) {
    const Json* v = Member(object, path, key, required);
    if (v == nullptr) return false;
    if (!v->is_number()) {
      Problem(path + key, *v, "not a number");
      return false;
    }
    const float value = v->get<float>();
    // NaN compares false with both limits and would slip past them, hence the separate test for a
    // finite value.
    if (!std::isfinite(value) || value < lo || value > hi) {
      Problem(path + key, *v, "outside " + Trim(lo) + " to " + Trim(hi));
      return false;
    }
    out = value;
    return true;
  }
  bool Integer(const Json& object, const std::string& path, const char* key, int& out, bool required, int lo,
               int hi) {
    const Json* v = Member(object, path, key, required);
    if (v == nullptr) return false;
    // Goes by how the number is written: 3 passes, while 3.0 is parsed as a floating value and
    // refused.
    if (!v->is_number_integer()) {
      Problem(path + key, *v, "not a whole number");
      return false;
    }
    // Compared in the wider type before narrowing, so 5000000000 is reported instead of being cut
    // down to an int that might fall inside the range.
    const long long value = v->get<long long>();
    if (value < lo || value > hi) {
      Problem(path + key, *v, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  bool Bool(const Json& object, const std::string& path, const char* key, bool& out, bool required) {
    const Json* v = Member(object, path, key, required);
    if (v == nullptr) return false;
    if (!v->is_boolean()) {
      Problem(path + key, *v, "not true or false");
      return false;
    }
    out = v->get<bool>();
    return true;
  }
  bool String(const Json& object, const std::string& path, const char* key, std::string& out, bool required) {
    const Json* v = Member(object, path, key, required);
    if (v == nullptr) return false;
    if (!v->is_string()) {
      Problem(path + key, *v, "not a text");
      return false;
    }
    out = v->get<std::string>();
    return true;
  }
  /// [x, z], both numbers; `onGround` also wants it on the town's ground.
  bool Point(const Json& value, const std::string& field, float& x, float& z, bool onGround) {
    // The array and size tests must come first: the const operator[] does not check its index, so
    // value[1] may be touched only once two elements are known to exist.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
      Problem(field, value, "not a position [x, z]");
      return false;
    }
    x = value[0].get<float>();
    z = value[1].get<float>();
    if (!std::isfinite(x) || !std::isfinite(z)) {
      Problem(field, value, "not a position [x, z]");
      return false;
    }
    // The edges belong to the ground: x = 75 passes, x = 75.5 does not.
    if (onGround && (x < kLayoutArea.minX || x > kLayoutArea.maxX || z < kLayoutArea.minZ || z > kLayoutArea.maxZ)) {
      Problem(field, value,
              "off the terrain (x " + Trim(kLayoutArea.minX) + " to " + Trim(kLayoutArea.maxX) + ", z " +
                  Trim(kLayoutArea.minZ) + " to " + Trim(kLayoutArea.maxZ) + ")");
      return false;
    }
    return true;
  }
  bool Place(const Json& object, const std::string& path, LayoutPlace& place) {
    const Json* position = Member(object, path, "position", true);
    bool ok = position != nullptr && Point(*position, path + "position", place.x, place.z, true);
    // Number stands before `&& ok` so the rotation is checked even after a bad position; the other
    // way round, short-circuiting would skip it and hide its problem until the next run.
    if (object.contains("rotation")) ok = Number(object, path, "rotation", place.rotation, false, -360.0f, 360.0f) && ok;
    return ok;
  }
  /// An array member, or nullptr (with a problem when it is there but not an array).
  const Json* List(const Json& object, const char* key, bool required) {
    // The empty path fits because the lists are read from the top level of the layout, where a
    // field's path is just its key.
    const Json* v = Member(object, "", key, required);
    if (v != nullptr && !v->is_array()) {
      Problem(key, *v, "not a list");
      return nullptr;
    }
    return v;
  }
  // Catches a misspelt optional field, which would otherwise be ignored and leave its default in
  // force: "rotaton" would quietly mean rotation 0. A new field must be added to the list its
  // reader passes here, or files using it are rejected.
  void Keys(const Json& object, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find_if(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }) == allowed.end())
        Problem(path + it.key(), "not a field of a layout here (misspelt?)");
    }
  }
  // Test an entry with this before calling Keys on it, because an iterator's key() works for JSON
  // objects only.
  bool Object(const Json& value, const std::string& field) {
    if (value.is_object()) return true;
    Problem(field, value, "not an object {...}");
    return false;
  }

 private:
  // Stream formatting drops needless zeros: 75 is shown as "75", where std::to_string would give
  // "75.000000".
  static std::string Trim(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  // Both are references, so the file name and the problem list must outlive the Reader; a
  // temporary string must not be passed in.
  const std::string& file_;
  std::vector<std::string>& problems_;
  int count_ = 0;
};

// Path prefix for the fields of entry i, as in "buildings[2]."; callers cut off the last character
// to name the entry itself, "buildings[2]".
std::string Index(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]."; }

// "storeys" must be a whole number within the type's range; an unknown type is reported already.
void ReadStoreys(Reader& r, const Json& entry, const std::string& path, LayoutBuilding& b) {
  if (!entry.contains("storeys")) return;
  int storeys = 0;
  // Read with the full int range on purpose, so a number outside the type's storeys gets the
  // message below, which names the type, instead of a general one. When the field is left out,
  // b.storeys stays 0.
  if (!r.Integer(entry, path, "storeys", storeys, false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
    return;
  if (!IsBuildingType(b.type)) return;
  const BuildingStoreys range = StoreysOf(b.type);
  if (storeys < range.least || storeys > range.most) {
    const std::string allowed = range.least == range.most ? std::to_string(range.least)
                                                          : std::to_string(range.least) + " to " + std::to_string(range.most);
    r.Problem(path + "storeys", entry["storeys"], "must be " + allowed + " for " + b.type);
    return;
  }
  b.storeys = storeys;
}

void ReadBuildings(Reader& r, const Json& root, LayoutData& layout) {
  const Json* list = r.List(root, "buildings", false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Index("buildings", i);
    const Json& entry = (*list)[i];
    if (!r.Object(entry, path.substr(0, path.size() - 1))) continue;
    r.Keys(entry, path, {"type", "position", "rotation", "colour", "storeys"});
    LayoutBuilding b;
    // The registry is asked only after a text was read, so a missing type gives one problem and
    // not two. The names must therefore be registered before a layout is parsed.
    if (r.String(entry, path, "type", b.type, true) && !IsBuildingType(b.type))
      r.Problem(path + "type", entry["type"], "not a building type (" + BuildingTypeNames() + ")");
    r.Place(entry, path, b.place);
    r.Integer(entry, path, "colour", b.colour, false, 0, 99);
    ReadStoreys(r, entry, path, b);
    layout.buildings.push_back(b);
  }
}

// Reads the groups and checks that each row fits on the ground. It must run before ReadWaypoints,
// which looks at the walking flags stored here.
void ReadGroups(Reader& r, const Json& root, LayoutData& layout) {
  const Json* list = r.List(root, "soldierGroups", true);
  if (list == nullptr) return;
  if (list->empty()) r.Problem("soldierGroups", *list, "a stage needs at least one soldier");
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Index("soldierGroups", i);
    const Json& entry = (*list)[i];
    if (!r.Object(entry, path.substr(0, path.size() - 1))) continue;
    r.Keys(entry, path, {"members", "position", "rotation", "walking", "spacing"});
    LayoutSoldierGroup g;
    r.Integer(entry, path, "members", g.members, true, 1, kMaxGroupMembers);
    const bool placed = r.Place(entry, path, g.place);
    r.Bool(entry, path, "walking", g.walking, true);
    r.Number(entry, path, "spacing", g.spacing, false, 0.8f, 10.0f);
    // The whole row must stand on the ground too.
    const float half = 0.5f * g.spacing * static_cast<float>(g.members - 1);
    const float yaw = g.place.rotation * 3.14159265f / 180.0f;
    // Testing the two ends is enough, because the row is straight and the area is a rectangle.
    // Three members 2.5 apart give half = 2.5, so a group at x = 74 with rotation 0 ends at 76.5
    // and is reported. If "members" was refused, g.members is still 1, both ends fall on the
    // centre and no second problem follows.
    for (float end : {-half, half}) {
      if (!placed) break;
      const float x = g.place.x + end * std::cos(yaw), z = g.place.z - end * std::sin(yaw);
      if (x < kLayoutArea.minX || x > kLayoutArea.maxX || z < kLayoutArea.minZ || z > kLayoutArea.maxZ) {
        r.Problem(path + "members", entry.value("members", Json()), "the row reaches off the terrain");
        break;
      }
    }
    layout.soldierGroups.push_back(g);
  }
}

// Serves lists whose entries are nothing but a place; `key` names the list and also starts the
// field paths in messages.
void ReadPlaces(Reader& r, const Json& root, const char* key, std::vector<LayoutPlace>& out) {
  const Json* list = r.List(root, key, false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Index(key, i);
    const Json& entry = (*list)[i];
    if (!r.Object(entry, path.substr(0, path.size() - 1))) continue;
    r.Keys(entry, path, {"position", "rotation"});
    LayoutPlace place;
    r.Place(entry, path, place);
    out.push_back(place);
  }
}

void ReadWaypoints(Reader& r, const Json& root, LayoutData& layout) {
  const Json* list = r.List(root, "waypoints", false);
  if (list != nullptr) {
    for (size_t i = 0; i < list->size(); ++i) {
      LayoutPlace place;
      if (r.Point((*list)[i], "waypoints[" + std::to_string(i) + "]", place.x, place.z, true))
        layout.waypoints.push_back(place);
    }
  }
  const bool walking = std::any_of(layout.soldierGroups.begin(), layout.soldierGroups.end(),
                                   [](const LayoutSoldierGroup& g) { return g.walking; });
  if (walking && list == nullptr) r.Problem("waypoints", "missing: a walking group needs at least one waypoint");
  // Looks at the list in the file, not at layout.waypoints, so a list whose points were refused is
  // not also called empty.
  if (walking && list != nullptr && list->empty()) r.Problem("waypoints", *list, "a walking group needs at least one waypoint");
}

void ReadRocks(Reader& r, const Json& root, LayoutData& layout) {
  const Json* rocks = r.Member(root, "", "rocks", false);
  if (rocks == nullptr || !r.Object(*rocks, "rocks")) return;
  r.Keys(*rocks, "rocks.", {"area", "count"});
  if (const Json* area = r.Member(*rocks, "rocks.", "area", true)) {
    float w = 0.0f, d = 0.0f;
    // Point is borrowed for its pair-of-numbers test; the pair is a width and a depth, not a
    // position, so the ground test is switched off and the limits follow here.
    if (r.Point(*area, "rocks.area", w, d, false)) {
      if (w < 0.0f || d < 0.0f || w > 400.0f || d > 400.0f)
        r.Problem("rocks.area", *area, "width and depth must be 0 to 400");
      layout.rocks.width = w;
      layout.rocks.depth = d;
    }
  }
  r.Integer(*rocks, "rocks.", "count", layout.rocks.count, true, 0, kMaxRocks);
}

// Reads an optional mover, whose "kind" decides which fields are allowed: "to" on a spin is
// reported as unknown. `propCount` is the number of list entries before this prop.
void ReadMover(Reader& r, const Json& entry, const std::string& path, size_t propCount, LayoutProp& prop) {
  const Json* m = r.Member(entry, path, "mover", false);
  if (m == nullptr || !r.Object(*m, path + "mover")) return;
  const std::string mp = path + "mover.";
  LayoutMover mover;
  if (!r.String(*m, mp, "kind", mover.kind, true)) return;
  if (mover.kind == "shuttle") {
    r.Keys(*m, mp, {"kind", "to", "speed"});
    if (const Json* to = r.Member(*m, mp, "to", true)) r.Point(*to, mp + "to", mover.toX, mover.toZ, true);
    r.Number(*m, mp, "speed", mover.speed, false, 0.0f, 50.0f);
  } else if (mover.kind == "slide") {
    r.Keys(*m, mp, {"kind", "left", "right", "speed", "startRight"});
    r.Number(*m, mp, "left", mover.left, false, -100.0f, 100.0f);
    r.Number(*m, mp, "right", mover.right, false, -100.0f, 100.0f);
    r.Number(*m, mp, "speed", mover.speed, false, 0.0f, 50.0f);
    r.Bool(*m, mp, "startRight", mover.startRight, false);
    // The turning points are offsets from the prop's own x, so prop.place must be read before this
    // runs. At x = -72 with left = -5 the slide would reach -77, past the edge at -75.
    if (prop.place.x + mover.left < kLayoutArea.minX || prop.place.x + mover.right > kLayoutArea.maxX)
      r.Problem(mp + "left", "the slide reaches off the terrain");
  } else if (mover.kind == "spin") {
    r.Keys(*m, mp, {"kind", "speed", "forward", "right", "up"});
    // The struct's default of 2 suits units per second; a spin counts degrees per second, so it
    // gets its own default before the optional read.
    mover.speed = 10.0f;
    r.Number(*m, mp, "speed", mover.speed, false, -720.0f, 720.0f);
    r.Bool(*m, mp, "forward", mover.forwardSpin, false);
    r.Bool(*m, mp, "right", mover.rightSpin, false);
    r.Bool(*m, mp, "up", mover.upSpin, false);
  } else if (mover.kind == "ride") {
    r.Keys(*m, mp, {"kind", "on"});
    // A prop may ride only on an earlier one: prop 3 accepts 0 to 2, and prop 0 can ride on
    // nothing. That rules out riding on itself or in a circle. Integer has already refused
    // negatives, so the cast to size_t cannot wrap.
    if (r.Integer(*m, mp, "on", mover.on, true, 0, 1000) && static_cast<size_t>(mover.on) >= propCount)
      r.Problem(mp + "on", (*m)["on"], "no prop with that number before this one");
  } else {
    r.Problem(mp + "kind", (*m)["kind"], "not a mover (shuttle, slide, spin, ride)");
  }
  prop.mover = mover;
}

void ReadProps(Reader& r, const Json& root, LayoutData& layout) {
  const Json* list = r.List(root, "props", false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Index("props", i);
    const Json& entry = (*list)[i];
    if (!r.Object(entry, path.substr(0, path.size() - 1))) continue;
    r.Keys(entry, path, {"type", "position", "rotation", "mover"});
    LayoutProp prop;
    if (r.String(entry, path, "type", prop.type, true) && !IsPropType(prop.type))
      r.Problem(path + "type", entry["type"], "not a prop type (" + PropTypeNames() + ")");
    r.Place(entry, path, prop.place);
    // `i` counts entries of the file, and "on" is such a number. It matches the index in
    // layout.props, because a skipped entry is a problem and then no layout is returned.
    ReadMover(r, entry, path, i, prop);
    layout.props.push_back(prop);
  }
}

// Greedy cover of the soldiers by blast points: a soldier not yet covered becomes a blast point.
int ShotsToClear(const LayoutData& layout) {
  struct P {
    float x, z;
  };
  std::vector<P> soldiers;
  for (const LayoutSoldierGroup& g : layout.soldierGroups) {
    const float yaw = g.place.rotation * 3.14159265f / 180.0f;
    for (int m = 0; m < g.members; ++m) {
      // Offsets are centred on the group's place: three members 2.5 apart stand at -2.5, 0 and
      // 2.5. This must agree with the row ends tested in ReadGroups.
      const float offset = g.spacing * (static_cast<float>(m) - 0.5f * static_cast<float>(g.members - 1));
      soldiers.push_back({g.place.x + offset * std::cos(yaw), g.place.z - offset * std::sin(yaw)});
    }
  }
  std::vector<bool> covered(soldiers.size(), false);
  int shots = 0;
  for (size_t i = 0; i < soldiers.size(); ++i) {
    if (covered[i]) continue;
    ++shots;
    // Starting at i covers the soldier itself at distance 0; earlier ones are covered already.
    // With soldiers at x = 0, 8 and 16 on one line, the first covers 8 but not 16, so 16 opens a
    // second blast and the result is 2. Blast points sit on soldiers in file order, so another
    // order can give another count.
    for (size_t j = i; j < soldiers.size(); ++j) {
      if (std::hypot(soldiers[j].x - soldiers[i].x, soldiers[j].z - soldiers[i].z) <= kBlastReachForCheck)
        covered[j] = true;
    }
  }
  return shots;
}

}  // namespace

int LayoutData::SoldierCount() const {
  int count = 0;
  for (const LayoutSoldierGroup& g : soldierGroups) count += g.members;
  return count;
}

std::string LayoutFileName(int world, int stage) {
  return "world" + std::to_string(world) + "-stage" + std::to_string(stage) + ".json";
}

std::string FindLevelsDirectory() {
  std::error_code ec;
  // Linux's link to the running program; unlike the working directory it does not depend on where
  // the game was started. With an error_code these calls report failure instead of throwing, and
  // the source folder is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /a/build/game this is /a/build/../content/levels, which lexically_normal shortens to
    // /a/content/levels.
    const auto besideBuild = exe.parent_path() / ".." / "content" / "levels";
    if (std::filesystem::is_directory(besideBuild, ec)) return besideBuild.lexically_normal().string();
  }
  return TB_SOURCE_LEVELS_DIR;
}

std::optional<LayoutData> ParseLayout(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>& problems) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser's message names the byte where the JSON went wrong.
    problems.push_back(fileName + ": (file): not valid JSON: " + e.what());
    return std::nullopt;
  }
  Reader r(fileName, problems);
  if (!root.is_object()) {
    r.Problem("(file)", root, "a layout is an object {...}");
    return std::nullopt;
  }
  r.Keys(root, "", {"name", "buildings", "soldierGroups", "waypoints", "tanks", "barrels", "rocks", "props"});
  LayoutData layout;
  layout.file = fileName;
  r.String(root, "", "name", layout.name, false);
  ReadBuildings(r, root, layout);
  ReadGroups(r, root, layout);
  // Keep this after ReadGroups: with no groups stored yet, a walking group without waypoints would
  // go unnoticed.
  ReadWaypoints(r, root, layout);
  ReadPlaces(r, root, "tanks", layout.tanks);
  ReadPlaces(r, root, "barrels", layout.barrels);
  ReadRocks(r, root, layout);
  ReadProps(r, root, layout);
  // Counted only for a layout without problems, since refused fields hold defaults and would give
  // a meaningless number. Ten blast points still pass; eleven are reported.
  if (r.count() == 0) {
    const int shots = ShotsToClear(layout);
    if (shots > kShotsForSoldiers)
      r.Problem("soldierGroups", Json(shots),
                "blast points needed to reach every soldier; more than " + std::to_string(kShotsForSoldiers) +
                    " leaves too few of the 14 rockets for a player who aims well");
  }
  if (r.count() > 0) return std::nullopt;
  return layout;
}

std::optional<LayoutData> LoadLayoutFile(const std::string& path, std::vector<std::string>& problems) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets the failbit, so an empty file ends
  // here too, as does a path that opens but cannot be read.
  if (!in || !(text << in.rdbuf())) {
    problems.push_back(name + ": (file): cannot be read (missing, not a file, or unreadable)");
    return std::nullopt;
  }
  return ParseLayout(text.str(), name, problems);
}

int CheckLevelsDirectory(const std::string& directory, std::vector<std::string>& problems) {
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) {
    problems.push_back(directory + ": (folder): not a folder of level layouts");
    return 0;
  }
  // Names still to be found. Each file met is taken out, and what is left at the end is reported
  // as missing.
  std::set<std::string> expected;
  for (int w = 1; w <= ProgressKeys::kWorldCount; ++w)
    for (int s = 1; s <= ProgressKeys::kSubStagesPerWorld; ++s) expected.insert(LayoutFileName(w, s));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // A directory is iterated in no particular order; sorting keeps the report the same from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    // The name is taken out before the file is loaded, so a broken layout is reported for its
    // contents and not also as missing. The ranges in the message are written by hand and must
    // follow the ProgressKeys constants.
    if (expected.erase(name) == 0) {
      problems.push_back(name + ": (file): not a layout name (world<1-6>-stage<1-7>.json)");
      continue;
    }
    LoadLayoutFile(file.string(), problems);
  }
  for (const std::string& missing : expected) problems.push_back(missing + ": (file): missing");
  // Counts the .json entries found, misnamed ones included.
  return static_cast<int>(files.size());
}

}  // namespace game::content
