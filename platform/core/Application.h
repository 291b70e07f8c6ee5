#pragma once
// Where the code runs. The engine has no scene editor of its own; content builders and tools
// that prepare scenes outside play (baking pre-made fragments, say) switch edit mode on around
// that work. Edit-time operations check it and do nothing during play.

#include "platform/core/StaticsRegistry.h"

namespace platform {

class Application {
 public:
  /// Running inside an editing tool (a content builder, a baking tool) rather than as a player.
  static bool isEditor() { return editMode_; }
  /// Play mode is on: the game is running. Off only while edit mode is on.
  static bool isPlaying() { return !editMode_; }
  /// Turns edit mode on or off; program start: off (playing).
  static void SetEditMode(bool editing) { editMode_ = editing; }

  static void ResetStatics() { editMode_ = false; }

 private:
  static inline bool editMode_ = false;
};

inline const bool kApplicationStatics = RegisterStatics("Application", &Application::ResetStatics);

/// Edit mode on for the lifetime of the guard, restored to what it was afterwards.
class EditModeScope {
 public:
  EditModeScope() : previous_(Application::isEditor()) { Application::SetEditMode(true); }
  ~EditModeScope() { Application::SetEditMode(previous_); }
  EditModeScope(const EditModeScope&) = delete;
  EditModeScope& operator=(const EditModeScope&) = delete;

 private:
  bool previous_;
};

}  // namespace platform
