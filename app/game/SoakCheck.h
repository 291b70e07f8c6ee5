#pragma once
// The soak rule for a long autoplay run (`townbuster --soak [--levels N]`, 126 levels by default:
// three times through the 42 layouts). Each level gives one sample, taken when the next level's
// scene is loaded and the played one is gone: the resident memory then and the objects in the
// engine's table when play of the level began.
//
//   nothing left behind  a stage's level starts with as many scene objects (those a scene load
//                        removes) every time it is played; the objects kept for the whole run
//                        (ad and store overlays) are made once, when first needed
//   memory flat          from the first level after the first world (level kBaseLevel) on, the
//                        resident memory stays within kMemoryTolerance of the first pass's high
//                        water from that level on: the later worlds' heavier towns may raise it
//                        once, a second or third pass through the same towns may not
//   objects flat         the same for the object count at level start
//   no error logged      during the whole run

#include <cstddef>
#include <string>
#include <vector>

namespace game {

class SoakCheck {
 public:
  /// Levels in one pass through every layout.
  static constexpr int kLevelsPerPass = 42;
  /// The first level after the first world.
  static constexpr int kBaseLevel = 8;
  static constexpr double kMemoryTolerance = 0.05;

  struct Sample {
    std::string stage;
    std::size_t residentBytes = 0;
    int startObjects = 0;
    int startSceneObjects = 0;
  };

  void Add(Sample sample) { samples_.push_back(std::move(sample)); }
  /// One line per broken rule; empty when the run kept to them. `errors`: errors logged.
  std::vector<std::string> Problems(long errors) const;
  /// "soak: levels N, rss first F max M last L MiB, objects first F max M last L, errors E".
  std::string Summary(long errors) const;

 private:
  std::vector<Sample> samples_;
};

}  // namespace game
