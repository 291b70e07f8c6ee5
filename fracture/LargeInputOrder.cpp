#include "fracture/LargeInputOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace fracture {

namespace {

// splitmix64: a small generator whose output is the same on every platform (the standard
// distributions and shuffles are not).
class OrderRandom {
 public:
  explicit OrderRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, bound).
  std::uint32_t Below(std::uint32_t bound) {
    return static_cast<std::uint32_t>((Next() >> 32) * bound >> 32);
  }

 private:
  std::uint64_t state_;
};

constexpr int kHilbertBits = 10;  // cells far smaller than the spacing of 2,049 points
constexpr std::uint32_t kHilbertSide = 1u << kHilbertBits;

std::uint32_t GridCoordinate(float unit) {
  if (!(unit > 0.0f)) return 0;  // NaN and negative rounding slips
  const float scaled = unit * static_cast<float>(kHilbertSide);
  return scaled >= static_cast<float>(kHilbertSide - 1) ? kHilbertSide - 1 : static_cast<std::uint32_t>(scaled);
}

// The Hilbert curve two levels at a time. At each level the curve inside the current square is
// the standard one after a swap of x and y and/or a reflection of both, which commute, so two
// bits of state describe it. Entry [state][2 bits of x][2 bits of y]: the four bits of distance
// along the curve and the state for the next two levels.
struct HilbertStep {
  std::uint8_t digits;
  std::uint8_t state;
};
struct HilbertTable {
  HilbertStep steps[4][4][4];
};

constexpr HilbertTable MakeHilbertTable() {
  HilbertTable table{};
  for (int start = 0; start < 4; ++start) {
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) {
        int swap = start & 1, reflect = start >> 1, digits = 0;
        for (int level = 1; level >= 0; --level) {
          int rx = (x >> level) & 1, ry = (y >> level) & 1;
          if (swap) {
            const int t = rx;
            rx = ry, ry = t;
          }
          rx ^= reflect, ry ^= reflect;
          digits = digits << 2 | ((3 * rx) ^ ry);
          if (ry == 0) {
            swap ^= 1;
            reflect ^= rx;
          }
        }
        table.steps[start][x][y] = {static_cast<std::uint8_t>(digits), static_cast<std::uint8_t>(swap | reflect << 1)};
      }
    }
  }
  return table;
}

constexpr HilbertTable kHilbert = MakeHilbertTable();

// Distance along the Hilbert curve of the kHilbertSide x kHilbertSide grid.
std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y) {
  static_assert(kHilbertBits % 2 == 0);
  std::uint32_t d = 0;
  int state = 0;
  for (int shift = kHilbertBits - 2; shift >= 0; shift -= 2) {
    const HilbertStep step = kHilbert.steps[state][(x >> shift) & 3][(y >> shift) & 3];
    d = d << 4 | step.digits;
    state = step.state;
  }
  return d;
}

// Sorts values by their upper 32 bits, of which only the lowest `keyBits` may be set; stable.
void RadixSortByKey(std::vector<std::uint64_t>& values, std::vector<std::uint64_t>& scratch, int keyBits) {
  constexpr int kDigitBits = 13;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  std::vector<std::uint32_t> count(kBuckets);
  scratch.resize(values.size());
  for (int shift = 32; shift < 32 + keyBits; shift += kDigitBits) {
    std::fill(count.begin(), count.end(), 0u);
    for (const std::uint64_t v : values) ++count[(v >> shift) & (kBuckets - 1)];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (const std::uint64_t v : values) scratch[count[(v >> shift) & (kBuckets - 1)]++] = v;
    values.swap(scratch);
  }
}

}  // namespace

std::vector<TriangulationPoint> LargeInputOrder(const std::vector<TriangulationPoint>& points, int count) {
  const int n = std::clamp(count, 0, static_cast<int>(points.size()));
  OrderRandom random(0x5EEDull + static_cast<std::uint64_t>(n));
  // Rounds 0 .. last: a point falls in the last round with probability 1/2, in the one before
  // with 1/4, and so on, the first round taking the rest (about 64 points).
  const int last = std::bit_width(static_cast<unsigned>(n / 64));
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const platform::Vector2& c = points[static_cast<std::size_t>(i)].coords;
    const int round = last - std::min(std::countr_zero(random.Next() | (std::uint64_t{1} << 63)), last);
    const std::uint64_t key =
        static_cast<std::uint64_t>(round) << (2 * kHilbertBits) | HilbertIndex(GridCoordinate(c.x), GridCoordinate(c.y));
    keys[static_cast<std::size_t>(i)] = key << 32 | static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint64_t> scratch;
  RadixSortByKey(keys, scratch, 2 * kHilbertBits + std::bit_width(static_cast<unsigned>(last)));
  std::vector<TriangulationPoint> order(points.size());
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = points[keys[static_cast<std::size_t>(i)] & 0xFFFFFFFFu];
  std::copy(points.begin() + n, points.end(), order.begin() + n);
  return order;
}

}  // namespace fracture
