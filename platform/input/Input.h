#pragma once
// The input state every component reads during a frame: the primary pointer (the mouse's left
// button or the first touch), keys and mouse axes. The engine polls the current source once at
// the start of each frame, so every component sees the same state for the whole frame.

#include "platform/core/StaticsRegistry.h"
#include "platform/input/InputFrame.h"

namespace platform {

enum class MouseAxis { X, Y };

class Input {
 public:
  /// Axis units per pixel of pointer motion.
  static constexpr float kAxisPerPixel = 0.1f;

  /// Polls `source` for the new frame (engine use).
  static void Update(InputSource& source);
  /// Makes `frame` the current state directly (tests, replays).
  static void Set(const InputFrame& frame) { frame_ = frame; }

  static bool PointerPressed() { return frame_.pointerPressed; }
  static bool PointerHeld() { return frame_.pointerHeld; }
  static bool PointerReleased() { return frame_.pointerReleased; }
  /// Pixels, origin at the bottom left of the window, y up.
  static Vector2 PointerPosition() { return frame_.pointerPosition; }
  static bool KeyPressed(Key key) { return frame_.keysPressed.test(static_cast<size_t>(key)); }
  static bool KeyHeld(Key key) { return frame_.keysHeld.test(static_cast<size_t>(key)); }
  static bool KeyReleased(Key key) { return frame_.keysReleased.test(static_cast<size_t>(key)); }
  /// Pointer motion this frame in axis units (right and up positive).
  static float Axis(MouseAxis axis) {
    return (axis == MouseAxis::X ? frame_.mouseDelta.x : frame_.mouseDelta.y) * kAxisPerPixel;
  }
  static const InputFrame& Frame() { return frame_; }

  /// Relative mouse mode (a free-flying camera): the window hides the cursor and keeps it
  /// inside, and the mouse axes report raw motion even when the cursor would have stopped at an
  /// edge. The window applies it at the start of the next frame; program start: off.
  static void SetRelativeMouseMode(bool relative) { relativeMouseMode_ = relative; }
  static bool relativeMouseMode() { return relativeMouseMode_; }

  static void ResetStatics() {
    frame_ = InputFrame();
    relativeMouseMode_ = false;
  }

 private:
  static inline InputFrame frame_;
  static inline bool relativeMouseMode_ = false;
};

inline const bool kInputStatics = RegisterStatics("Input", &Input::ResetStatics);

}  // namespace platform
