#include "fracture/EdgeConstraint.h"

#include <cstdint>

namespace fracture {
namespace {

// Any hash of an ordered pair serves; unsigned arithmetic keeps the wrap-around defined.
std::uint32_t PairHash(int first, int second) {
  std::uint32_t hash = static_cast<std::uint32_t>(first) * 0x9E3779B1u;
  hash ^= static_cast<std::uint32_t>(second) + 0x7F4A7C15u + (hash << 6) + (hash >> 2);
  return hash;
}

}  // namespace

int EdgeConstraint::GetHashCode() const {
  return static_cast<int>(PairHash(v1, v2) + PairHash(v2, v1));
}

std::string EdgeConstraint::ToString() const {
  return "Edge: T" + std::to_string(t1) + "->T" + std::to_string(t2) + " (V" + std::to_string(v1) +
         "->V" + std::to_string(v2) + ")";
}

}  // namespace fracture
