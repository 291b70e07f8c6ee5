/*
 * Drives the contact tracker by hand, with no physics world, and checks the events it makes from
 * reported pairs. Step opens a step, adds the pairs, closes it and copies the events into plain
 * values that can be compared. Events depend on the step before, so the calls within a test build
 * on each other.
 */
#include "platform/physics/ContactTracker.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Seen {
  std::uint32_t a, b;
  ContactPhase phase;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Step(ContactTracker& tracker, std::initializer_list<std::tuple<int, int, bool>> pairs) {
  tracker.BeginStep();
  for (auto [a, b, touching] : pairs) tracker.Add(a, b, false, touching, 0, Vector3(0.0f));
  tracker.EndStep();
  std::vector<Seen> out;
  for (const ContactEvent& e : tracker.Events()) out.push_back({e.pair.a, e.pair.b, e.phase});
  return out;
}

TEST(ContactTracker, EnterStayExitInIdOrderWhateverTheReportOrder) {
  ContactTracker tracker;
  EXPECT_EQ(Step(tracker, {{7, 3, true}, {2, 1, true}}),
            (std::vector<Seen>{{1, 2, ContactPhase::Enter}, {3, 7, ContactPhase::Enter}}));
  // The pair first reported as 7, 3 is kept as 3, 7, so this report continues it; 1, 2 goes
  // unreported and exits.
  EXPECT_EQ(Step(tracker, {{3, 7, true}}),
            (std::vector<Seen>{{1, 2, ContactPhase::Exit}, {3, 7, ContactPhase::Stay}}));
  EXPECT_EQ(Step(tracker, {}), (std::vector<Seen>{{3, 7, ContactPhase::Exit}}));
  EXPECT_TRUE(Step(tracker, {}).empty());
}

TEST(ContactTracker, HoveringPointsNeitherBeginNorEndAPair) {
  ContactTracker tracker;
  EXPECT_TRUE(Step(tracker, {{1, 2, false}}).empty()) << "a near miss is no contact";
  EXPECT_EQ(Step(tracker, {{1, 2, true}}), (std::vector<Seen>{{1, 2, ContactPhase::Enter}}));
  EXPECT_EQ(Step(tracker, {{1, 2, false}}), (std::vector<Seen>{{1, 2, ContactPhase::Stay}}))
      << "a resting pair whose points drift just above zero keeps touching";
}

TEST(ContactTracker, DuplicateReportsMergeAndImpulsesAddUpOnTheSmallerId) {
  ContactTracker tracker;
  tracker.BeginStep();
  tracker.Add(5, 4, false, false, 0, Vector3(0, 1, 0));  // impulse on 5
  // The first report puts (0, 1, 0) on 5, which is (0, -1, 0) on 4; adding (0, -2, 0) gives (0,
  // -3, 0) on 4, the smaller id.
  tracker.Add(4, 5, false, true, 0, Vector3(0, -2, 0));  // impulse on 4
  tracker.EndStep();
  ASSERT_EQ(tracker.Events().size(), 1u);
  const ContactPair& pair = tracker.Events()[0].pair;
  EXPECT_TRUE(pair.touching);
  EXPECT_EQ(pair.impulseOnA, Vector3(0, -3, 0));
}

TEST(ContactTracker, ForgottenColliderLeavesWithoutExit) {
  ContactTracker tracker;
  Step(tracker, {{1, 2, true}, {2, 3, true}});
  // Drops both pairs naming 2 along with their waiting events, so the empty step has nothing left
  // to end.
  tracker.Forget(2);
  EXPECT_TRUE(tracker.Events().empty());
  EXPECT_TRUE(Step(tracker, {}).empty());
}

}  // namespace
}  // namespace platform
