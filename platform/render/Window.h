#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (loaded through libepoxy).
// Events are pumped here once per frame; window events are summarised in WindowEvents and every
// event is also handed to the listener (the input source reads pointer and key events from it).

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace platform {

struct WindowSettings {
  int width = 540;   ///< client width in pixels
  int height = 960;  ///< client height in pixels
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  std::string title = "Townbuster";
};

/// What happened to the window since the last pump.
struct WindowEvents {
  bool closeRequested = false;
  bool focusLost = false;
  bool focusGained = false;
  bool resized = false;
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  /// Opens the window and makes its context current; null with the reason in `error` when no
  /// display is available or the driver lacks OpenGL 3.3 core.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetEventListener(EventListener listener) { listener_ = std::move(listener); }
  WindowEvents PumpEvents();
  void SwapBuffers();
  /// Drawable size in pixels (differs from the window size on high-density displays).
  int Width() const;
  int Height() const;
  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  ///< SDL_GLContext
  EventListener listener_;
};

}  // namespace platform
