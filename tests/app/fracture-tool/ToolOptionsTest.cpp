/*
 * Command lines are given to ParseToolOptions as lists of words, and the resulting ToolOptions or
 * the thrown UsageError is checked. The accepted lines cover the cut and slice commands, with
 * options given in full and with options left to their defaults. The refused lines sit in one
 * table, where each entry pairs the arguments with text that the error message must contain.
 * OutputFolder is checked on parsed options, both with an explicit folder and with one derived
 * from the input name.
 */
#include "app/fracture-tool/ToolOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fracture::tool {
namespace {

// Taking a vector lets each test write its arguments as a braced list. The views point at string
// literals, which live as long as the program.
ToolOptions Parse(std::vector<std::string_view> args) { return ParseToolOptions(args); }

TEST(ToolOptionsTest, CutTakesEveryOption) {
  const ToolOptions o = Parse({"cut", "in.ply", "--count", "16", "--seed", "4294967295", "--axes",
                               "zx", "--islands", "--texture-scale", "2", "0.5", "--out", "pieces",
                               "--format", "glb"});
  EXPECT_EQ(o.command, Command::Cut);
  EXPECT_EQ(o.input, "in.ply");
  EXPECT_EQ(o.count, 16);
  // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value, so a seed parsed through a signed
  // 32-bit integer would not survive.
  EXPECT_EQ(o.seed, 4294967295u);
  // The axes were given as "zx": the letters may come in any order, and an axis left out stays
  // off.
  EXPECT_TRUE(o.xAxis);
  EXPECT_FALSE(o.yAxis);
  EXPECT_TRUE(o.zAxis);
  EXPECT_TRUE(o.islands);
  EXPECT_EQ(o.textureScale, platform::Vector2(2.0f, 0.5f));
  EXPECT_EQ(OutputFolder(o), "pieces");
  EXPECT_EQ(o.format, FragmentFileFormat::Glb);
}

TEST(ToolOptionsTest, PatternImpactAndThreads) {
  const ToolOptions plain = Parse({"cut", "a.obj", "--count", "4"});
  EXPECT_EQ(plain.pattern, CutPattern::Planes);
  EXPECT_FALSE(plain.impact.has_value());
  EXPECT_EQ(plain.threads, 1);
  // The -2 is read as the second number of --impact although it starts with a dash. 256 threads
  // are accepted here, while the table of bad lines has 257 refused.
  const ToolOptions impact =
      Parse({"cut", "a.obj", "--count", "4", "--impact", "1", "-2", "0.5", "--pattern", "impact", "--threads", "256"});
  EXPECT_EQ(impact.pattern, CutPattern::Impact);
  EXPECT_EQ(impact.impact, platform::Vector3(1.0f, -2.0f, 0.5f));
  EXPECT_EQ(impact.threads, 256);
  EXPECT_EQ(Parse({"cut", "a.obj", "--count", "4", "--pattern", "voronoi"}).pattern, CutPattern::Voronoi);
}

TEST(ToolOptionsTest, SliceAndDefaults) {
  // The input file stands between two options: --normal takes exactly three values, so the fourth
  // word is free to be the input.
  const ToolOptions o =
      Parse({"slice", "--normal", "0", "1", "0", "dir/house.obj", "--origin", "1.5", "-2", "3e2"});
  EXPECT_EQ(o.command, Command::Slice);
  EXPECT_EQ(o.normal, platform::Vector3(0, 1, 0));
  EXPECT_EQ(o.origin, platform::Vector3(1.5f, -2.0f, 300.0f));
  EXPECT_EQ(o.format, FragmentFileFormat::Obj);
  EXPECT_FALSE(o.islands);
  // Without --out the folder comes from the input name, less its directory and extension:
  // dir/house.obj gives house-fragments.
  EXPECT_EQ(OutputFolder(o), "house-fragments");
}

TEST(ToolOptionsTest, BadCommandLinesNameTheArgument) {
  struct Case {
    std::vector<std::string_view> args;
    // A part of the expected message, so the rest of the wording may change without breaking the
    // test.
    std::string named;
  };
  // Apart from the fault under test, the entries keep to valid arguments as far as they can, so
  // that another error does not come first. With "--normal 0 1 --origin", the third value slot
  // takes the word --origin, and the message therefore quotes it as a bad value of --normal.
  const std::vector<Case> cases = {
      {{}, "command"},
      {{"shatter", "a.obj"}, "'shatter'"},
      {{"cut", "a.obj"}, "--count"},
      {{"cut", "a.obj", "--count"}, "--count"},
      {{"cut", "a.obj", "--count", "abc"}, "--count: 'abc'"},
      {{"cut", "a.obj", "--count", "0"}, "--count: '0'"},
      {{"cut", "a.obj", "--count", "8x"}, "--count: '8x'"},
      {{"cut", "a.obj", "--count", "65537"}, "--count"},
      {{"cut", "a.obj", "--count", "2", "--count", "3"}, "--count: given twice"},
      {{"cut", "a.obj", "--count", "2", "--seed", "-1"}, "--seed"},
      {{"cut", "a.obj", "--count", "2", "--axes", "xw"}, "--axes"},
      {{"cut", "a.obj", "--count", "2", "--axes", "xx"}, "--axes"},
      {{"cut", "a.obj", "--count", "2", "--format", "fbx"}, "--format: 'fbx'"},
      {{"cut", "a.obj", "--count", "2", "--pattern", "Voronoi"}, "--pattern: 'Voronoi'"},
      {{"cut", "a.obj", "--count", "2", "--pattern"}, "--pattern: a value is missing"},
      {{"cut", "a.obj", "--count", "2", "--threads", "257"}, "--threads: '257'"},
      {{"cut", "a.obj", "--count", "2", "--threads", "2.5"}, "--threads: '2.5'"},
      {{"cut", "a.obj", "--count", "2", "--pattern", "impact", "--impact", "0", "inf", "0"}, "--impact: 'inf'"},
      {{"cut", "a.obj", "--count", "2", "--pattern", "impact", "--impact", "0", "0"}, "--impact: a value is missing"},
      {{"cut", "a.obj", "--count", "2", "--pattern", "voronoi", "--impact", "0", "0", "0"}, "--impact: only"},
      {{"slice", "a.obj", "--normal", "0", "1", "0", "--origin", "0", "0", "0", "--threads", "2"},
       "'--threads' is not an option of slice"},
      {{"cut", "a.obj", "--count", "2", "--texture-scale", "1"}, "--texture-scale"},
      {{"cut", "a.obj", "--count", "2", "--texture-scale", "1", "nan"}, "--texture-scale: 'nan'"},
      {{"cut", "a.obj", "--count", "2", "--out", ""}, "--out"},
      {{"cut", "a.obj", "--count", "2", "--normal", "0", "1", "0"}, "'--normal' is not an option of cut"},
      {{"cut", "a.obj", "b.obj", "--count", "2"}, "'b.obj'"},
      {{"cut", "--count", "2"}, "input file"},
      {{"slice", "a.obj", "--origin", "0", "0", "0"}, "--normal"},
      {{"slice", "a.obj", "--normal", "0", "0", "0", "--origin", "0", "0", "0"}, "--normal: the normal is zero"},
      {{"slice", "a.obj", "--normal", "0", "1", "0"}, "--origin"},
      {{"slice", "a.obj", "--normal", "0", "1", "--origin", "0", "0", "0"}, "--normal: '--origin'"},
      {{"slice", "a.obj", "--normal", "0", "1", "0", "--origin", "0", "0", "0", "--count", "2"},
       "'--count' is not an option of slice"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string_view a : c.args) joined += std::string(a) + " ";
    // Adds the whole command line to a failure message, since all entries share the same
    // assertions.
    SCOPED_TRACE(joined);
    try {
      Parse(c.args);
      // Reached only when parsing did not throw, which means a bad line was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace fracture::tool
