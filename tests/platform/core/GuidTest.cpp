/*
 * Checks that generated identifiers are well formed and distinct, and that making them does not
 * disturb the seeded random stream.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/core/Guid.h"
#include "platform/core/Random.h"

namespace platform {
namespace {

TEST(GuidTest, TextIsAVersion4IdentifierAndNeverRepeats) {
  // The fixed 4 is the version digit, and [89ab] holds the variant bits.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = Guid::NewText();
    ASSERT_TRUE(std::regex_match(text, form)) << text;
    ASSERT_TRUE(seen.insert(text).second) << text;
  }
}

TEST(GuidTest, MakingIdentifiersLeavesTheSharedRandomStreamAlone) {
  Random::InitState(9);
  const float first = Random::Value();
  // With the same seed, a draw made by NewText would shift the next value.
  Random::InitState(9);
  Guid::NewText();
  EXPECT_EQ(Random::Value(), first);
}

}  // namespace
}  // namespace platform
