#pragma once
// The mouse, the first touch and the keyboard, read from SDL events. Events arrive through
// HandleEvent as the window pumps them; Poll hands out what they added up to since the last
// frame, so a click that starts and ends inside one frame still reports its press and release.

#include "platform/input/InputFrame.h"

union SDL_Event;

namespace platform {

class SdlInputSource final : public InputSource {
 public:
  /// Window size in screen coordinates and its drawable size in pixels; positions are reported
  /// in drawable pixels with y up.
  void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  void HandleEvent(const SDL_Event& event);
  void Poll(InputFrame& frame) override;

 private:
  void PointerDown(const Vector2& position);
  void PointerMove(const Vector2& position);
  void PointerUp(const Vector2& position);
  Vector2 ToPixels(float x, float y) const;

  InputFrame pending_;
  long long touchFinger_ = -1;  ///< SDL finger id of the primary touch, -1 when none is down
  float windowWidth_ = 1.0f, windowHeight_ = 1.0f;
  float pixelWidth_ = 1.0f, pixelHeight_ = 1.0f;
};

/// The key of an SDL scancode, or Key::Count for keys the game does not read.
Key KeyFromScancode(int scancode);

}  // namespace platform
