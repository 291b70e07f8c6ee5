#include "fracture/LargeInputOrder.h"

#include <algorithm>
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

// Distance along the Hilbert curve of the kHilbertSide x kHilbertSide grid.
std::uint64_t HilbertIndex(std::uint32_t x, std::uint32_t y) {
  std::uint64_t d = 0;
  for (std::uint32_t s = kHilbertSide / 2; s > 0; s /= 2) {
    const std::uint32_t rx = (x & s) ? 1 : 0;
    const std::uint32_t ry = (y & s) ? 1 : 0;
    d += static_cast<std::uint64_t>(s) * s * ((3 * rx) ^ ry);
    // Turn the quadrant so the curve inside it runs the standard way.
    if (ry == 0) {
      if (rx == 1) {
        x = kHilbertSide - 1 - x;
        y = kHilbertSide - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

}  // namespace

std::vector<TriangulationPoint> LargeInputOrder(const std::vector<TriangulationPoint>& points, int count) {
  std::vector<TriangulationPoint> order(points);
  const int n = std::clamp(count, 0, static_cast<int>(points.size()));
  OrderRandom random(0x5EEDull + static_cast<std::uint64_t>(n));
  for (int i = n - 1; i > 0; --i) {
    std::swap(order[i], order[random.Below(static_cast<std::uint32_t>(i + 1))]);
  }
  // Hilbert distance (20 bits) above the place in the round, sorted as one integer.
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
  std::vector<TriangulationPoint> round;
  // Rounds [0, 64), [64, 128), [128, 256), ... up to n.
  for (int begin = 0, end = std::min(n, 64); begin < n; begin = end, end = std::min(n, end * 2)) {
    for (int i = begin; i < end; ++i) {
      const platform::Vector2& c = order[i].coords;
      keys[i] = HilbertIndex(GridCoordinate(c.x), GridCoordinate(c.y)) << 32 | static_cast<std::uint32_t>(i - begin);
    }
    std::sort(keys.begin() + begin, keys.begin() + end);
    round.assign(order.begin() + begin, order.begin() + end);
    for (int i = begin; i < end; ++i) order[i] = round[static_cast<std::size_t>(keys[i] & 0xFFFFFFFFu)];
  }
  return order;
}

}  // namespace fracture
