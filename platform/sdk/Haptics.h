#pragma once
// Stand-in for the haptics library: it records each preset played, in order, so that tests (and a
// visual pulse on screen, where one is drawn) can tell what the player would have felt.

#include <vector>

#include "platform/core/StaticsRegistry.h"

namespace platform {

enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

/// "LightImpact" and so on, as the preset is spelled.
const char* HapticPresetName(HapticPreset preset);

class Haptics {
 public:
  static void PlayPreset(HapticPreset preset);

  static const std::vector<HapticPreset>& Played() { return played_; }
  /// How often `preset` was played.
  static int PlayCount(HapticPreset preset);

  /// Program-start state: nothing played.
  static void ResetStatics() { played_.clear(); }

 private:
  static inline std::vector<HapticPreset> played_;
};

inline const bool kHapticsStatics = RegisterStatics("Haptics", &Haptics::ResetStatics);

}  // namespace platform
