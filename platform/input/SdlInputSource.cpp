/*
 * Turns SDL mouse, touch and key events into the input state `pending_`, and maps SDL scancodes to
 * the engine's keys. HandleEvent sends the left button and one finger through ToPixels into
 * PointerDown, PointerMove and PointerUp, which share a single pointer; key events change the
 * held, pressed and released bits directly. Poll copies the state out and clears the parts that
 * describe changes. ToPixels scales by the sizes from SetWindowSize, so that call has to come
 * before the events whose positions matter.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace platform {

// Letters, 1 to 9 and F1 to F12 are runs of consecutive scancodes in SDL, so the offset from the
// start of a run picks the key. `Key` has to keep these runs unbroken and in the same order:
// SDL_SCANCODE_C is two past A and gives Key::A + 2.
Key KeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + scancode - SDL_SCANCODE_F1);
  switch (scancode) {
    // SDL places 0 after 9, so it falls outside the run that starts at 1.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::Count;
  }
}

void SdlInputSource::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth,
                                   int pixelHeight) {
  // Sizes below 1 become 1, because positions and relative motion are divided by the window size.
  windowWidth_ = static_cast<float>(windowWidth > 0 ? windowWidth : 1);
  windowHeight_ = static_cast<float>(windowHeight > 0 ? windowHeight : 1);
  pixelWidth_ = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
  pixelHeight_ = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
}

Vector2 SdlInputSource::ToPixels(float x, float y) const {
  // With an 800 x 600 window and 1600 x 1200 pixels, (100, 50) becomes (200, 1200 - 100) = (200,
  // 1100).
  return {x * pixelWidth_ / windowWidth_, pixelHeight_ - y * pixelHeight_ / windowHeight_};
}

void SdlInputSource::PointerDown(const Vector2& position) {
  PointerMove(position);
  pending_.pointerHeld = true;
  pending_.pointerPressed = true;
}

void SdlInputSource::PointerMove(const Vector2& position) {
  // The delta is taken before the position is overwritten, and it adds up, so several moves
  // between two polls sum to the whole distance.
  pending_.mouseDelta += position - pending_.pointerPosition;
  pending_.pointerPosition = position;
}

void SdlInputSource::PointerUp(const Vector2& position) {
  PointerMove(position);
  // An up with no press behind it, such as one after focus loss has already lifted the pointer,
  // moves the pointer but reports no release.
  if (!pending_.pointerHeld) return;
  pending_.pointerHeld = false;
  pending_.pointerReleased = true;
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    // Touches also arrive as synthetic mouse events; those are skipped so a touch counts once.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        PointerDown(ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        PointerUp(ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      if (Input::relativeMouseMode()) {
        // The cursor is held still: the motion is the raw delta (window units, y down).
        pending_.mouseDelta += Vector2(static_cast<float>(event.motion.xrel) * pixelWidth_ / windowWidth_,
                                       -static_cast<float>(event.motion.yrel) * pixelHeight_ / windowHeight_);
        break;
      }
      PointerMove(ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_FINGERDOWN:
      // While one finger is down, further fingers are ignored. SDL gives touch positions as 0 to 1
      // across the window, so they are scaled to the window units ToPixels expects: 0.25 in a
      // window 800 wide is 200.
      if (touchFinger_ < 0) {
        touchFinger_ = static_cast<long long>(event.tfinger.fingerId);
        PointerDown(ToPixels(event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_));
      }
      break;
    case SDL_FINGERMOTION:
      if (static_cast<long long>(event.tfinger.fingerId) == touchFinger_)
        PointerMove(ToPixels(event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_));
      break;
    case SDL_FINGERUP:
      if (static_cast<long long>(event.tfinger.fingerId) == touchFinger_) {
        touchFinger_ = -1;
        PointerUp(ToPixels(event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = KeyFromScancode(event.key.keysym.scancode);
      // Key::Count stands for no key and must not be used as a bit. Auto-repeats stop here too, or
      // a held key would report a new press again and again.
      if (key == Key::Count || event.key.repeat != 0) break;
      const auto bit = static_cast<size_t>(key);
      if (event.type == SDL_KEYDOWN) {
        pending_.keysHeld.set(bit);
        pending_.keysPressed.set(bit);
      } else if (pending_.keysHeld.test(bit)) {
        pending_.keysHeld.reset(bit);
        pending_.keysReleased.set(bit);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Focus loss lifts everything: the up events would go to another window.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Lifting at the last known position adds no delta. The held keys must be copied to
        // keysReleased before they are cleared.
        if (pending_.pointerHeld) PointerUp(pending_.pointerPosition);
        pending_.keysReleased |= pending_.keysHeld;
        pending_.keysHeld.reset();
        touchFinger_ = -1;
      }
      break;
    default: break;
  }
}

void SdlInputSource::Poll(InputFrame& frame) {
  // Held keys, the held pointer and its position carry over to the next frame; the rest starts
  // again from nothing. A click that fits between two polls comes out as pressed and released with
  // pointerHeld false.
  frame = pending_;
  pending_.pointerPressed = false;
  pending_.pointerReleased = false;
  pending_.mouseDelta = Vector2(0.0f);
  pending_.keysPressed.reset();
  pending_.keysReleased.reset();
}

}  // namespace platform
