/*
 * Feeds a ScreenChanges small sets of keyed rectangles, frame by frame, and checks which region of
 * a 100 by 80 image it reports as changed. Each frame is a run of Add calls closed by Finish,
 * which returns the bounding rectangle of the changes; Parts and PartsArea then describe that same
 * frame. The object remembers earlier frames, so the order of calls matters: the first Finish
 * reports the whole image, and later ones compare against what was drawn before.
 */
#include "platform/render/ScreenChanges.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

constexpr int kWidth = 100, kHeight = 80;

// One frame of things drawn: key and rectangle each.
struct Drawn {
  std::uint64_t key;
  ScreenRect rect;
};

// Draws one complete frame and returns its changed bounds. With the defaults a frame reports its
// own changes alone, and a part cost of 0 keeps them in one bounding part.
ScreenRect Frame(ScreenChanges& changes, const std::vector<Drawn>& drawn, int kept = 1, long long partCost = 0) {
  for (const Drawn& d : drawn) changes.Add(d.key, d.rect);
  return changes.Finish(kWidth, kHeight, kept, partCost);
}

TEST(ScreenChangesTest, MarksWhatIsNewGoneOrMovedAndNothingThatStayed) {
  const ScreenRect a{10, 10, 20, 20}, b{50, 40, 60, 50}, c{70, 5, 90, 15};
  struct Case {
    const char* what;
    std::vector<Drawn> next;
    ScreenRect changed;
  };
  // Each case is the second frame, after a first that drew a under key 1 and b under key 2. An
  // empty rectangle means nothing changed. In the moved case, b and c unite to {50, 5, 90, 50},
  // since the old place must be redrawn too.
  const Case cases[] = {
      {"the same again", {{1, a}, {2, b}}, {}},
      {"drawn in another order", {{2, b}, {1, a}}, {}},
      {"one gone", {{1, a}}, b},
      {"one new", {{1, a}, {2, b}, {3, c}}, c},
      {"one moved: its old and its new place", {{1, a}, {2, c}}, ScreenRect::Union(b, c)},
      {"one changed where it stands (another key)", {{1, a}, {4, b}}, b},
  };
  for (const Case& test : cases) {
    // A fresh object per case keeps one case's history out of the next.
    ScreenChanges changes;
    EXPECT_EQ(Frame(changes, {{1, a}, {2, b}}), ScreenRect::Whole(kWidth, kHeight)) << "the first frame is whole";
    EXPECT_EQ(Frame(changes, test.next), test.changed) << test.what;
  }
}

TEST(ScreenChangesTest, KeepsChangesForTheFramesAskedAndClipsThemToTheImage) {
  ScreenChanges changes;
  const ScreenRect a{10, 10, 20, 20}, off{90, 70, 130, 95};
  for (int still = 0; still < 3; ++still) Frame(changes, {{1, a}}, 3);  // past the first, whole frame
  ASSERT_TRUE(Frame(changes, {{1, a}}, 3).Empty());
  // The move covers {10, 10, 130, 95} from old to new place, cut to the image's 100 by 80. With
  // three frames kept, it is reported by this frame and the two after it, then dropped.
  EXPECT_EQ(Frame(changes, {{1, off}}, 3), (ScreenRect{10, 10, kWidth, kHeight}));
  EXPECT_EQ(Frame(changes, {{1, off}}, 3), (ScreenRect{10, 10, kWidth, kHeight})) << "one frame later";
  EXPECT_EQ(Frame(changes, {{1, off}}, 3), (ScreenRect{10, 10, kWidth, kHeight})) << "two frames later";
  EXPECT_TRUE(Frame(changes, {{1, off}}, 3).Empty()) << "three frames later";
  // A frame drawn whole for its own reason does not make the frames after it whole.
  changes.MarkAll();
  EXPECT_EQ(Frame(changes, {{1, off}}, 3), ScreenRect::Whole(kWidth, kHeight));
  EXPECT_TRUE(Frame(changes, {{1, off}}, 3).Empty());
  EXPECT_EQ(Frame(changes, {{1, off}}, 3, 0), ScreenRect{}) << "nothing changed";
  EXPECT_TRUE(changes.Parts().empty());
  EXPECT_EQ(Frame(changes, {{1, off}}, 3, 0), ScreenRect{});
  Frame(changes, {{1, off}}, 3);
  // A mark made between frames counts in the next Finish, even though the drawn things stay the
  // same.
  changes.Mark({0, 0, 5, 5});
  EXPECT_EQ(Frame(changes, {{1, off}}, 3), (ScreenRect{0, 0, 5, 5}));
  // With three frames kept the mark would still show here; asking for one leaves it out.
  EXPECT_EQ(Frame(changes, {{1, off}}, 1, 0), ScreenRect{}) << "one frame kept: the mark is gone";
  changes.Reset();
  EXPECT_EQ(Frame(changes, {{1, off}}), ScreenRect::Whole(kWidth, kHeight)) << "forgotten";
}

// Two changes far apart are two parts when a part costs less than the pixels between them, one
// bounding part otherwise; parts always hold every change.
TEST(ScreenChangesTest, ChangesFarApartAreDrawnAsPartsWhenThatSavesMoreThanAPartCosts) {
  const ScreenRect left{0, 0, 10, 10}, right{90, 70, 100, 80}, nearLeft{12, 0, 20, 10};
  struct Case {
    const char* what;
    long long partCost;
    std::vector<Drawn> moved;
    size_t parts;
  };
  // The two corners cover 200 pixels and their bounding box 8000, so splitting saves 7800: worth
  // it at a cost of 100, not at 7900. Side by side, 180 pixels against 200 save just 20. In the
  // nine-part case even neighbours would save 104 against a cost of 10, so it is the limit that
  // forces merging.
  const Case cases[] = {
      {"apart, parts cheap", 100, {{1, left}, {2, right}}, 2},
      {"apart, parts dear", 7900, {{1, left}, {2, right}}, 1},
      {"apart, no part cost: one bounding part", 0, {{1, left}, {2, right}}, 1},
      {"side by side", 100, {{1, left}, {2, nearLeft}}, 1},
      {"nine apart: no more parts than the most",
       10,
       {{1, {0, 0, 4, 4}}, {2, {30, 0, 34, 4}}, {3, {60, 0, 64, 4}}, {4, {0, 30, 4, 34}}, {5, {30, 30, 34, 34}},
        {6, {60, 30, 64, 34}}, {7, {0, 60, 4, 64}}, {8, {30, 60, 34, 64}}, {9, {60, 60, 64, 64}}},
       ScreenChanges::kMostParts},
  };
  for (const Case& test : cases) {
    ScreenChanges changes;
    // Uses up the whole first frame, so that the next one reports just the rectangles in moved.
    Frame(changes, {}, 1, test.partCost);
    const ScreenRect bounds = Frame(changes, test.moved, 1, test.partCost);
    ASSERT_EQ(changes.Parts().size(), test.parts) << test.what;
    for (const Drawn& d : test.moved) {
      bool held = false;
      // The intersection equals the rectangle when a single part contains all of it; a change
      // split across two parts would fail.
      for (const ScreenRect& part : changes.Parts()) held |= ScreenRect::Intersection(part, d.rect) == d.rect;
      EXPECT_TRUE(held) << test.what;
    }
    ScreenRect all;
    for (const Drawn& d : test.moved) all = ScreenRect::Union(all, d.rect);
    EXPECT_EQ(bounds, all) << test.what;
    EXPECT_LE(changes.PartsArea(), bounds.Area()) << test.what;
  }
}

}  // namespace
}  // namespace platform
