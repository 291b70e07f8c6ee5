/*
 * Builds a queue of input frames from scripted actions and hands them out one per poll. Each
 * action starts from the state the last queued frame ended in, edits its new frame and stores the
 * result as the next starting state.
 */
#include "platform/input/ScriptedInputSource.h"

namespace platform {

// Copies only what lasts from frame to frame; pressed and released marks and motion start cleared,
// or they would repeat. The reference points into the queue, so callers edit the queued frame in
// place.
InputFrame& ScriptedInputSource::NextFrame() {
  InputFrame frame;
  frame.pointerHeld = state_.pointerHeld;
  frame.pointerPosition = state_.pointerPosition;
  frame.keysHeld = state_.keysHeld;
  queue_.push_back(frame);
  return queue_.back();
}

ScriptedInputSource& ScriptedInputSource::Press(const Vector2& position) {
  InputFrame& frame = NextFrame();
  frame.mouseDelta = position - frame.pointerPosition;
  frame.pointerPosition = position;
  frame.pointerHeld = true;
  frame.pointerPressed = true;
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Move(const Vector2& position) {
  InputFrame& frame = NextFrame();
  // Motion is taken before the position is overwritten: from (270, 480) to (300, 400) it is (30,
  // -80).
  frame.mouseDelta = position - frame.pointerPosition;
  frame.pointerPosition = position;
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Release() {
  InputFrame& frame = NextFrame();
  // Reads the held flag before clearing it, so releasing a pointer that is not down reports no
  // release.
  frame.pointerReleased = frame.pointerHeld;
  frame.pointerHeld = false;
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Tap(const Vector2& position) {
  InputFrame& frame = NextFrame();
  frame.mouseDelta = position - frame.pointerPosition;
  frame.pointerPosition = position;
  frame.pointerPressed = true;
  frame.pointerReleased = true;
  frame.pointerHeld = false;
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::PressKey(Key key) {
  InputFrame& frame = NextFrame();
  frame.keysHeld.set(static_cast<size_t>(key));
  frame.keysPressed.set(static_cast<size_t>(key));
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::ReleaseKey(Key key) {
  InputFrame& frame = NextFrame();
  if (frame.keysHeld.test(static_cast<size_t>(key))) {
    frame.keysHeld.reset(static_cast<size_t>(key));
    frame.keysReleased.set(static_cast<size_t>(key));
  }
  state_ = frame;
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Idle(int frames) {
  for (int i = 0; i < frames; ++i) NextFrame();
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Queue(const InputFrame& frame) {
  queue_.push_back(frame);
  state_ = frame;
  return *this;
}

void ScriptedInputSource::Poll(InputFrame& frame) {
  // With nothing queued, state_ is the end of the last frame handed out, so held keys and pointer
  // persist without new presses or motion.
  if (queue_.empty()) {
    frame = InputFrame();
    frame.pointerHeld = state_.pointerHeld;
    frame.pointerPosition = state_.pointerPosition;
    frame.keysHeld = state_.keysHeld;
    return;
  }
  frame = queue_.front();
  queue_.pop_front();
}

}  // namespace platform
