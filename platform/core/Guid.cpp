/*
 * Builds random identifier text from sixteen bytes of a per-thread generator, with the version and
 * variant bits forced before the bytes are written as hex.
 */
#include "platform/core/Guid.h"

#include <array>
#include <cstdint>
#include <random>

namespace platform::Guid {

namespace {

// Seeded once from std::random_device; one generator per thread, so no lock is needed.
std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return generator;
}

}  // namespace

std::string NewText() {
  std::array<std::uint8_t, 16> bytes{};
  std::mt19937_64& generator = Generator();
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t bits = generator();
    for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<std::uint8_t>(bits >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF and the fourth group
  // starts with 8, 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before these bytes give groups of 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace platform::Guid
