/*
 * Checks the text FormatWhole gives for a double, from plain rounding to infinities and NaN.
 */
#include "flow/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(NumberFormatTest, WholeNumberFormatRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 12.5 tells the rule apart, since rounding halves to even would give 12; -0.4 must print
  // without a minus sign.
  for (const Case& c : {Case{0.0, "0"}, Case{12.4, "12"}, Case{12.5, "13"}, Case{13.5, "14"}, Case{-2.5, "-3"},
                        Case{-0.4, "0"}, Case{1234567.0, "1234567"}, Case{3.0e10, "30000000000"},
                        Case{inf, "Infinity"}, Case{-inf, "-Infinity"},
                        Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}}) {
    EXPECT_EQ(FormatWhole(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace game
