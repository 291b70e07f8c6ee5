#include "fracture/BinSort.h"

#include <gtest/gtest.h>

#include <vector>

namespace fracture {
namespace {

struct Item {
  int bin = 0;
  int id = 0;
};

std::vector<int> Ids(const std::vector<Item>& items) {
  std::vector<int> ids;
  for (const Item& item : items) ids.push_back(item.id);
  return ids;
}

TEST(BinSortTest, BinNumbersRunAsASerpentine) {
  // n = 3: row 0 left to right, row 1 right to left, row 2 left to right.
  const int expected[3][3] = {{0, 1, 2}, {5, 4, 3}, {6, 7, 8}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(BinSort::GetBinNumber(i, j, 3), expected[i][j]) << "cell " << i << "," << j;
    }
  }
}

TEST(BinSortTest, SortIsStableAndLeavesTheTailInPlace) {
  const std::vector<Item> input = {{2, 0}, {0, 1}, {2, 2}, {1, 3}, {0, 4}, {3, 5}, {0, 6}};
  // Only the first five are sorted; the last two (bins 3 and 0) stay where they are.
  EXPECT_EQ(Ids(BinSort::Sort(input, 5, 4)), (std::vector<int>{1, 4, 3, 0, 2, 5, 6}));
  // lastIndex beyond the length sorts everything.
  EXPECT_EQ(Ids(BinSort::Sort(input, 100, 4)), (std::vector<int>{1, 4, 6, 3, 0, 2, 5}));
}

TEST(BinSortTest, FewerThanTwoBinsReturnTheInputUnsorted) {
  const std::vector<Item> input = {{0, 0}, {0, 1}, {0, 2}};
  EXPECT_EQ(Ids(BinSort::Sort(input, 3, 1)), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace fracture
