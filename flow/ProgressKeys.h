#pragma once
// The persisted keys of the game's progress and settings, and the lazy-default rule they share:
// 0 means "not set", so a reader that needs a non-zero default writes it when it reads 0. A stored
// 0 is therefore indistinguishable from a missing key and is replaced at the next check. Every
// key has exactly one type and is always read with it; a float written under an int key reads 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace game::ProgressKeys {

inline constexpr std::string_view kProgress = "Progress";  ///< int, level number, default 1
inline constexpr std::string_view kWorld = "World";        ///< int, 1 to 6, default 1
inline constexpr std::string_view kSubStage = "SubStage";  ///< int, 1 to 7, default 1
inline constexpr std::string_view kCash = "Cash";          ///< float, starts at 0
inline constexpr std::string_view kCoins = "Coins";        ///< float, starts at 0
inline constexpr std::string_view kPower = "Power";        ///< float, default 400
inline constexpr std::string_view kSpeed = "Speed";        ///< float, world units per second, default 80
inline constexpr std::string_view kEarnings = "Earnings";  ///< float, default 1
inline constexpr std::string_view kHaptic = "Haptic";      ///< int, 0 vibration on, 1 off
inline constexpr std::string_view kSoundsOff = "SoundsOff";    ///< int, 0 sound on, 1 off
inline constexpr std::string_view kSkinCurrent = "SkinCurrent";  ///< int, equipped skin, default 1

inline constexpr int kWorldCount = 6;
inline constexpr int kSubStagesPerWorld = 7;
inline constexpr int kBonusSubStage = 4;
inline constexpr int kLastSubStage = 7;

/// The int under `key`, after writing `defaultValue` when it read 0.
std::int32_t FillDefault(std::string_view key, std::int32_t defaultValue);
/// The float under `key`, after writing `defaultValue` when it read 0.0.
float FillDefault(std::string_view key, float defaultValue);

/// `value` + 1, held at the 32-bit maximum: the level counter only grows and never wraps.
std::int32_t CountUp(std::int32_t value);
/// The value after `value` in the cycle 1, 2, ..., `count`: `count` (or anything above it, from an
/// edited store) wraps to 1.
std::int32_t NextInCycle(std::int32_t value, std::int32_t count);

/// "World" + world + "/Stage" + sub-stage from the persisted values as they stand, e.g.
/// "World2/Stage5": the progression string of every analytics event of a level.
std::string ProgressionString();

}  // namespace game::ProgressKeys
