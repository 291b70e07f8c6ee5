/*
 * Replaces the shared input frame with a newly polled one, carrying over the pointer position.
 */
#include "platform/input/Input.h"

namespace platform {

void Input::Update(InputSource& source) {
  InputFrame next;
  next.pointerPosition = frame_.pointerPosition;
  source.Poll(next);
  frame_ = next;
}

}  // namespace platform
