/*
 * Judges a run from samples held in the order they were added, so index plus one is the level
 * number in the messages. One pass compares repeated stages with their first play, and another
 * compares later levels with a high water taken from the first pass. Both methods only read the
 * samples and get the error count from the caller.
 */
#include "app/game/SoakCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace game {

namespace {

double Mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Text beyond 255 characters is cut off. The values go straight to snprintf, so each must match
// its specifier, and strings must be passed as c_str().
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

std::vector<std::string> SoakCheck::Problems(long errors) const {
  std::vector<std::string> problems;
  if (errors > 0) problems.push_back(Format("%ld error%s logged", errors, errors == 1 ? "" : "s"));
  // Nothing left behind: every stage starts the same each time it is played.
  std::map<std::string, std::size_t> firstOfStage;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    // emplace keeps an existing entry, so each repeat is measured against the first play and not
    // the previous one. Starts of 100, 101 and 102 objects give two problems, both naming 100.
    const auto [first, isNew] = firstOfStage.emplace(samples_[i].stage, i);
    if (isNew) continue;
    const Sample& before = samples_[first->second];
    if (samples_[i].startSceneObjects != before.startSceneObjects) {
      problems.push_back(Format("level %zu (%s) starts with %d scene objects, %d at level %zu", i + 1,
                                samples_[i].stage.c_str(), samples_[i].startSceneObjects, before.startSceneObjects,
                                first->second + 1));
    }
  }
  // Flat: the later passes stay within the tolerance of the first pass's high water.
  const std::size_t base = kBaseLevel - 1, pass = kLevelsPerPass;
  // With kBaseLevel 8 the base index is 7, so a run of seven levels or fewer ends here, with just
  // the checks above.
  if (samples_.size() <= base) return problems;
  std::size_t memoryHigh = 0;
  int objectsHigh = 0;
  for (std::size_t i = base; i < samples_.size(); ++i) {
    const Sample& s = samples_[i];
    // Levels 8 to 42 (indices 7 to 41) only raise the high water; level 43 is the first one
    // compared with it. A high of 400 MiB puts the limit at 420 MiB.
    if (i < pass) {
      memoryHigh = std::max(memoryHigh, s.residentBytes);
      objectsHigh = std::max(objectsHigh, s.startObjects);
      continue;
    }
    if (static_cast<double>(s.residentBytes) > (1.0 + kMemoryTolerance) * static_cast<double>(memoryHigh)) {
      problems.push_back(Format("level %zu (%s): resident memory %.1f MiB, over %.0f%% above the first pass's %.1f MiB",
                                i + 1, s.stage.c_str(), Mib(s.residentBytes), 100.0 * kMemoryTolerance, Mib(memoryHigh)));
    }
    if (static_cast<double>(s.startObjects) > (1.0 + kMemoryTolerance) * objectsHigh) {
      problems.push_back(Format("level %zu (%s): %d objects, over %.0f%% above the first pass's %d", i + 1,
                                s.stage.c_str(), s.startObjects, 100.0 * kMemoryTolerance, objectsHigh));
    }
  }
  return problems;
}

std::string SoakCheck::Summary(long errors) const {
  // front() and back() below need at least one sample.
  if (samples_.empty()) return Format("soak: levels 0, errors %ld", errors);
  std::size_t memoryMax = 0;
  int objectsMax = 0;
  for (const Sample& s : samples_) {
    memoryMax = std::max(memoryMax, s.residentBytes);
    objectsMax = std::max(objectsMax, s.startObjects);
  }
  return Format("soak: levels %zu, rss first %.1f max %.1f last %.1f MiB, objects first %d max %d last %d, errors %ld",
                samples_.size(), Mib(samples_.front().residentBytes), Mib(memoryMax), Mib(samples_.back().residentBytes),
                samples_.front().startObjects, objectsMax, samples_.back().startObjects, errors);
}

}  // namespace game
