#pragma once
// Input from a script instead of a device, for scene tests, the autoplay bot and replays. Each
// call queues the frame(s) the devices would have produced; Poll hands them out one per engine
// frame. With the queue empty the pointer and keys stay as they are and nothing new happens.
//
//   ScriptedInputSource script;
//   script.Press({270, 480}).Move({300, 400}).Release();   // three frames of a drag
//   script.Tap({100, 100}).Idle(10).PressKey(Key::F1);

#include <deque>

#include "platform/input/InputFrame.h"

namespace platform {

class ScriptedInputSource final : public InputSource {
 public:
  /// A frame in which the pointer goes down at `position` (pixels, y up).
  ScriptedInputSource& Press(const Vector2& position);
  /// A frame in which the held (or hovering) pointer moves to `position`.
  ScriptedInputSource& Move(const Vector2& position);
  /// A frame in which the pointer goes up where it is.
  ScriptedInputSource& Release();
  /// A press and a release in one frame, as a quick click is.
  ScriptedInputSource& Tap(const Vector2& position);
  ScriptedInputSource& PressKey(Key key);
  ScriptedInputSource& ReleaseKey(Key key);
  /// `frames` frames in which nothing changes.
  ScriptedInputSource& Idle(int frames = 1);
  /// Queues a frame exactly as given (replays of recordings).
  ScriptedInputSource& Queue(const InputFrame& frame);

  void Poll(InputFrame& frame) override;
  /// Frames still queued.
  size_t Pending() const { return queue_.size(); }

 private:
  InputFrame& NextFrame();

  InputFrame state_;  ///< the state at the end of the last queued frame
  std::deque<InputFrame> queue_;
};

}  // namespace platform
