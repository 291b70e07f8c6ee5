/*
 * Keeps each preset played in one growing list, in order and with repeats, which PlayCount scans
 * for matches.
 */
#include "platform/sdk/Haptics.h"

#include <algorithm>

namespace platform {

const char* HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::Warning: return "Warning";
    case HapticPreset::Failure: return "Failure";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::MediumImpact: return "MediumImpact";
    case HapticPreset::HeavyImpact: return "HeavyImpact";
    case HapticPreset::RigidImpact: return "RigidImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
  }
  // Reached for a value outside the enum; with no default case, a compiler can warn about a preset
  // left out above.
  return "Unknown";
}

void Haptics::PlayPreset(HapticPreset preset) { played_.push_back(preset); }

int Haptics::PlayCount(HapticPreset preset) {
  return static_cast<int>(std::count(played_.begin(), played_.end(), preset));
}

}  // namespace platform
