/*
 * Expands a seed into four words of shared state, which NextBits advances and the integer, real
 * and sphere draws all build on. Adding or removing a draw therefore shifts every later result for
 * the same seed. EntropySeed stands apart: it neither reads nor restarts the stream, so its result
 * has to be passed to InitState to take effect.
 */
#include "platform/core/Random.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <random>

namespace platform {

namespace {
// splitmix32-style expansion of one seed into the four words of xoshiro128**.
std::uint32_t SplitMix(std::uint32_t& x) {
  std::uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
std::uint32_t Rotl(std::uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
}  // namespace

void Random::InitState(std::uint32_t seed) {
  seed_ = seed;
  std::uint32_t x = seed;
  for (auto& word : state_) word = SplitMix(x);
  // All zeros is a fixed point of the shifts and xors in NextBits: the stream would return 0
  // forever.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
  seeded_ = true;
}

void Random::ResetStatics() { InitState(kDefaultSeed); }

Random::State Random::GetState() {
  State state{{state_[0], state_[1], state_[2], state_[3]}, seed_, seeded_};
  return state;
}

void Random::SetState(const State& state) {
  for (int i = 0; i < 4; ++i) state_[i] = state.words[i];
  seed_ = state.seed;
  seeded_ = state.seeded;
}

std::uint32_t Random::EntropySeed() {
  try {
    std::random_device device;
    return device();
  } catch (const std::exception&) {
    // No entropy source: the clock and the process id still differ between launches.
    static std::uint32_t calls = 0;
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The call counter keeps two seeds taken within the same clock tick apart.
    std::uint32_t x = static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) ^
                      (static_cast<std::uint32_t>(::getpid()) << 16) ^ (++calls * 0x85EBCA6Bu);
    return SplitMix(x);
  }
}

std::uint32_t Random::NextBits() {
  if (!seeded_) InitState(kDefaultSeed);
  const std::uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
  // Saved before state_[1] changes below; the order of these updates defines the sequence.
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range consumes no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  // Rejection keeps every value equally likely when the span does not divide 2^32.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t bits;
  // For a span of 10, 2^32 % 10 is 6, so limit is 4294967290 and the six highest draws are
  // retried.
  do {
    bits = NextBits();
  } while (bits >= limit);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(bits % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
  return static_cast<float>(NextBits() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  // Returned directly because rounding in the formula below could miss maxInclusive slightly.
  if (t >= 1.0f) return maxInclusive;
  return minInclusive + (maxInclusive - minInclusive) * t;
}

Vector3 Random::OnUnitSphere() {
  // Equal slices of height cut equal areas from a sphere, so a uniform z with a uniform angle
  // covers the surface evenly.
  const float z = Range(-1.0f, 1.0f);
  const float phi = Range(0.0f, 6.2831853f);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Volume grows with the cube of the radius, hence the cube root: a Value of 0.125 gives radius
// 0.5, and that half-size ball holds one eighth of the volume.
Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace platform
