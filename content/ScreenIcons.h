#pragma once
// The pictures of the screens around a level, registered by name for UI images: the settings
// gear, the close cross, the video badge of ad offers, the gem of the coin tally, the stage dots
// (plain, bonus star, finale crown), the three medals, the upgrade icons and one rocket picture
// per skin in its own colours. Painted once per run; a scene reload keeps them.

#include <string>

namespace game::content {

inline constexpr const char* kGearIcon = "GearIcon";
inline constexpr const char* kCloseIcon = "CloseIcon";
inline constexpr const char* kVideoIcon = "VideoIcon";
inline constexpr const char* kGemIcon = "GemIcon";
inline constexpr const char* kStageDot = "StageDot";
inline constexpr const char* kBonusDot = "BonusDot";
inline constexpr const char* kFinaleDot = "FinaleDot";
inline constexpr const char* kStageMedal = "StageMedal";
inline constexpr const char* kBonusMedal = "BonusMedal";
inline constexpr const char* kWorldMedal = "WorldMedal";
inline constexpr const char* kPowerIcon = "PowerIcon";
inline constexpr const char* kSpeedIcon = "SpeedIcon";
inline constexpr const char* kEarningsIcon = "EarningsIcon";
inline constexpr const char* kCoinIcon = "CashIcon";  ///< painted with the HUD's read-outs

/// "SkinIcon" + n: the rocket of skin n in its colours.
std::string SkinIconName(int skinNumber);

void RegisterScreenIcons();

}  // namespace game::content
