// The soak rule over a run's samples: a stage that starts with more objects on a later pass, a
// later pass above the first pass's memory or objects by more than the tolerance, and a logged
// error each break it; growth inside the first pass (heavier towns) and noise within the
// tolerance do not.

#include "app/game/SoakCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kMib = 1024 * 1024;

// Two passes through the 42 stages, 100 MiB and 1000 objects, the later worlds' stages more.
std::vector<game::SoakCheck::Sample> TwoPasses() {
  std::vector<game::SoakCheck::Sample> samples;
  for (int pass = 0; pass < 2; ++pass) {
    for (int stage = 0; stage < game::SoakCheck::kLevelsPerPass; ++stage) {
      samples.push_back({"World" + std::to_string(stage / 7 + 1) + "/Stage" + std::to_string(stage % 7 + 1),
                         (100 + static_cast<std::size_t>(stage)) * kMib, 1000 + 10 * stage, 900 + 10 * stage});
    }
  }
  return samples;
}

struct Case {
  const char* name;
  std::size_t level;  ///< 1-based level to change; 0: none
  double memoryFactor;
  int extraObjects;       ///< added to the scene objects and the total
  long errors;
  std::vector<std::string> problemStarts;
};

TEST(SoakCheckTest, FlagsLeaksGrowthAndErrors) {
  const Case cases[] = {
      {"clean run", 0, 1.0, 0, 0, {}},
      {"memory noise within 5%", 80, 1.04, 0, 0, {}},
      {"memory up on the second pass", 80, 1.2, 0, 0, {"level 80 (World6/Stage3): resident memory"}},
      {"an object left behind", 50, 1.0, 1, 0, {"level 50 (World2/Stage1) starts with 971 scene objects, 970 at level 8"}},
      {"an error logged", 0, 1.0, 0, 2, {"2 errors logged"}},
  };
  for (const Case& c : cases) {
    std::vector<game::SoakCheck::Sample> samples = TwoPasses();
    if (c.level > 0) {
      auto& s = samples[c.level - 1];
      s.residentBytes = static_cast<std::size_t>(static_cast<double>(s.residentBytes) * c.memoryFactor);
      s.startObjects += c.extraObjects;
      s.startSceneObjects += c.extraObjects;
    }
    game::SoakCheck check;
    for (auto& s : samples) check.Add(s);
    const std::vector<std::string> problems = check.Problems(c.errors);
    ASSERT_EQ(problems.size(), c.problemStarts.size()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(problems[i].rfind(c.problemStarts[i], 0), 0u) << c.name << ": " << problems[i];
  }
}

TEST(SoakCheckTest, ObjectsFarAboveTheFirstPassAreFlaggedEvenForANewStage) {
  game::SoakCheck check;
  for (int level = 1; level <= 43; ++level)
    check.Add({"Stage" + std::to_string(level), 100 * kMib, level == 43 ? 2000 : 1000, 900});
  const std::vector<std::string> problems = check.Problems(0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("2000 objects"), std::string::npos) << problems[0];
  EXPECT_NE(check.Summary(0).find("objects first 1000 max 2000 last 2000, errors 0"), std::string::npos) << check.Summary(0);
}

}  // namespace
