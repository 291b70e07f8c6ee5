#pragma once
// What the input devices did during one frame: the raw material of Input, produced by an
// InputSource (the mouse and keyboard, a script, a recording).

#include <bitset>

#include "platform/input/Key.h"
#include "platform/math/Math.h"

namespace platform {

using KeySet = std::bitset<kKeyCount>;

struct InputFrame {
  bool pointerHeld = false;       ///< down at the end of the frame
  bool pointerPressed = false;    ///< went down during the frame
  bool pointerReleased = false;   ///< went up during the frame
  Vector2 pointerPosition{0.0f};  ///< pixels, origin at the bottom left, y up
  Vector2 mouseDelta{0.0f};       ///< pointer motion during the frame in pixels, y up
  KeySet keysHeld;
  KeySet keysPressed;
  KeySet keysReleased;

  bool operator==(const InputFrame&) const = default;
};

/// Produces one InputFrame per engine frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Fills `frame` with what happened since the previous call.
  virtual void Poll(InputFrame& frame) = 0;
};

}  // namespace platform
