#pragma once
// Every text that a component writes into a UI label at run time, kept in one place so the
// wording can change without touching the components. Filled once at program start and never
// changed (there is no language switch), so the fields are const and need no reset between tests.
// Texts that are not here belong to the scene's own labels.

#include <string>

namespace game {

class TranslationList {
 public:
  static inline const std::string Level = "LEVEL";  ///< followed directly by the level number
  static inline const std::string Power = "POWER";
  static inline const std::string Speed = "SPEED";
  static inline const std::string Earnings = "EARNINGS";
  static inline const std::string Lv = "Lv.";  ///< followed directly by the upgrade level
  static inline const std::string HoldToStart = "TAP TO START";
  static inline const std::string Settings = "SETTINGS";
  static inline const std::string Sound = "SOUND";
  static inline const std::string Vibration = "VIBRATION";
  static inline const std::string On = "ON";
  static inline const std::string Off = "OFF";
  static inline const std::string Free = "FREE";
  static inline const std::string MissionComplete = "MISSION COMPLETE";
  static inline const std::string MissionFailed = "MISSION FAILED";
  static inline const std::string Continue = "CONTINUE";
  static inline const std::string Retry = "TRY AGAIN";
  static inline const std::string OutOfAmmo = "OUT OF AMMO";  ///< kept for the scene; no component reads it
  static inline const std::string Equip = "EQUIP";
  static inline const std::string Using = "USING";
  static inline const std::string RocketSelect = "ROCKETS";
  static inline const std::string RapidFire = "RAPID\nFIRE";
  static inline const std::string RapidFireMode = "RAPID FIRE MODE";
  static inline const std::string PlusFive = "ROCKETS\n+5";
  static inline const std::string Split = "3 WAY";
  static inline const std::string Cluster = "CLUSTER";
};

}  // namespace game
