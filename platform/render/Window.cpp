/*
 * Opens an SDL window with a GL 3.3 core context, turns SDL's event queue into a summary per call,
 * and closes everything again. Create builds the object step by step, and the destructor undoes
 * whichever steps were reached. PumpEvents drains the whole queue and passes each event to the
 * listener, if one is set.
 */
#include "platform/render/Window.h"

#include <SDL.h>

namespace platform {

namespace {

std::string SdlErrorText(const char* step) {
  return std::string("window: ") + step + " failed: " + SDL_GetError();
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
  if (settings.width <= 0 || settings.height <= 0) {
    error = "window: size " + std::to_string(settings.width) + "x" +
            std::to_string(settings.height) + " is not positive";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SdlErrorText("SDL_InitSubSystem(video)");
    return nullptr;
  }
  // Created only after the video subsystem has started, because the destructor quits it
  // unconditionally; from here on an early return cleans up through `result`.
  std::unique_ptr<Window> result(new Window());
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  result->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (result->window_ == nullptr) {
    error = SdlErrorText("SDL_CreateWindow");
    return nullptr;
  }
  result->context_ = SDL_GL_CreateContext(result->window_);
  if (result->context_ == nullptr) {
    error = SdlErrorText("SDL_GL_CreateContext(OpenGL 3.3 core)");
    return nullptr;
  }
  // The swap interval set below applies to the current context.
  SDL_GL_MakeCurrent(result->window_, result->context_);
  // Adaptive vsync first, plain vsync when the driver refuses it.
  if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  return result;
}

Window::~Window() {
  // The context goes before the window it was made for, and the subsystem last.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowEvents Window::PumpEvents() {
  WindowEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // Flags are only ever set here, so losing and regaining focus within one pump reports both.
    if (event.type == SDL_QUIT) events.closeRequested = true;
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: events.closeRequested = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: events.focusLost = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: events.focusGained = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: events.resized = true; break;
        default: break;
      }
    }
    if (listener_) listener_(event);
  }
  return events;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::Width() const {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return width;
}

int Window::Height() const {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return height;
}

}  // namespace platform
