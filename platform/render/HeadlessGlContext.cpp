/*
 * Sets up an OpenGL context through EGL without any window or surface. Create goes from extension
 * check to display, API binding, context and making it current, and the first step that fails ends
 * it with a message. The display is shared while the context belongs to the object. GL calls go to
 * the context current on the calling thread, so with several of them MakeCurrent must come before
 * drawing.
 */
#include "platform/render/HeadlessGlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace platform {

namespace {


std::string EglErrorText(const char* step) {
  char code[16];
  // eglGetError reports on the thread's latest EGL call and then resets, so this has to run before
  // any other EGL call follows the failed one.
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string("headless GL context: ") + step + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::Create(std::string& error) {
  // A client extension, so it is queried without a display, before one is asked for.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "headless GL context: this EGL has no surfaceless platform (EGL_MESA_platform_surfaceless);"
            " install libegl-mesa0 and libgl1-mesa-dri";
    return nullptr;
  }
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = EglErrorText("eglGetPlatformDisplayEXT");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  // Initialising a display that is already initialised succeeds without further effect, so later
  // contexts can go through here again.
  if (!eglInitialize(display, &major, &minor)) {
    error = EglErrorText("eglInitialize");
    return nullptr;
  }
  // From here on an early return lets the destructor clean up whatever has been stored, with or
  // without a context.
  std::unique_ptr<HeadlessGlContext> result(new HeadlessGlContext());
  result->display_ = display;
  // The bound API is per-thread state that starts as OpenGL ES; eglCreateContext would otherwise
  // make a context of that kind.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglErrorText("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context =
      eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = EglErrorText("eglCreateContext(OpenGL 3.3 core)");
    return nullptr;
  }
  result->context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = EglErrorText("eglMakeCurrent");
    return nullptr;
  }
  return result;
}

HeadlessGlContext::~HeadlessGlContext() {
  if (display_ == nullptr) return;
  // Releases whatever context the thread has current, even another object's, which then needs
  // MakeCurrent again. EGL puts off destroying a context while it is current, hence the release
  // first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  // The display is shared by every context of the process and is never terminated: unloading
  // Mesa's driver mid-run would cost a reload for the next context, and its process-wide caches
  // stay reachable (and known to the leak checker) while it stays loaded.
  eglReleaseThread();
}

void HeadlessGlContext::MakeCurrent() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

std::string HeadlessGlContext::RendererName() const {
  // Null when no context is current, which becomes an empty name.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name != nullptr ? name : "";
}

}  // namespace platform
