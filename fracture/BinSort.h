#pragma once
// Spatial bin sort: a serpentine numbering of an n x n grid and a stable counting sort by bin, so
// that consecutive elements are spatially close.

#include <algorithm>
#include <cassert>
#include <vector>

#include "fracture/IBinSortable.h"

namespace fracture::BinSort {

/// Bin of grid cell (row i, column j) in an n x n grid: even rows run left to right, odd rows right
/// to left, so that consecutive bins are neighbours.
constexpr int GetBinNumber(int i, int j, int n) {
  return (i % 2 == 0) ? i * n + j : (i + 1) * n - j - 1;
}

/// Stable counting sort of the first min(size, lastIndex) elements by `bin` (each bin must lie in
/// 0..binCount-1); the elements after them are copied unchanged to the same positions. With fewer
/// than two bins the input comes back as it is.
template <IBinSortable T>
std::vector<T> Sort(const std::vector<T>& input, int lastIndex, int binCount) {
  if (binCount < 2) {
    return input;
  }
  const int size = static_cast<int>(input.size());
  const int m = std::max(0, std::min(size, lastIndex));
  std::vector<int> count(static_cast<std::size_t>(binCount), 0);
  for (int i = 0; i < m; ++i) {
    assert(input[i].bin >= 0 && input[i].bin < binCount && "bin outside the grid");
    ++count[input[i].bin];
  }
  for (int b = 1; b < binCount; ++b) {
    count[b] += count[b - 1];
  }
  std::vector<T> output(input.size());
  for (int i = m - 1; i >= 0; --i) {
    output[--count[input[i].bin]] = input[i];
  }
  std::copy(input.begin() + m, input.end(), output.begin() + m);
  return output;
}

}  // namespace fracture::BinSort
