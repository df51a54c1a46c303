/*
 * Opens the window in a fixed order: video driver, GL attributes, window, context, version check,
 * swap interval. The window object exists from the start and records what it has acquired, so an
 * early return with an error lets the destructor release just that much. Hidden windows take their
 * own path throughout: they may fall back to the offscreen driver, are not resizable or
 * fullscreen, and do not wait for vsync or swap.
 */
#include "render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace vx {
namespace {

// A variable that is set but empty counts as no display, the same as one that is unset.
bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// SDL picks its video driver once per initialisation; an offscreen run without a display asks
// for the EGL pbuffer driver, and one whose display refuses the connection falls back to it.
bool InitVideo(bool hidden, std::string& error) {
  // The hint outlives a single call, so the other branch resets it; otherwise an earlier offscreen
  // run would still decide the driver for a visible window.
  if (hidden && !DisplayNamed())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  error = SDL_GetError();
  // Only a hidden window may fall back to offscreen, since a visible one would open where nobody
  // can see it. If both attempts fail, `error` holds both reasons, as "first; offscreen: second".
  if (!hidden) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  error += std::string("; offscreen: ") + SDL_GetError();
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Window> w(new Window(options));
  if (!InitVideo(options.hidden, error)) {
    error = "no video driver: " + error;
    return nullptr;
  }
  // Set only once initialisation has succeeded, so the destructor gives back the video subsystem
  // exactly when this object took it.
  w->ownsVideo_ = true;
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable && !options.hidden) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("window: ") + SDL_GetError();
    return nullptr;
  }
  w->fullscreen_ = options.fullscreen && !options.hidden;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // epoxy packs the version as ten times the major number plus the minor, so 3.3 reads as 33 and
  // 4.6 as 46. It asks the current context, hence the MakeCurrent just before.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 needed, the driver offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  // Adaptive sync first, then plain vsync; an offscreen run never waits for a display.
  if (options.vsync && !options.hidden) {
    // SDL returns nonzero when the driver refuses -1, and only then is 1 tried. `vsync_` is true
    // if either was accepted.
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  // glGetString can return null, from which a std::string must not be built.
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  w->renderer_ = str(GL_RENDERER);
  w->version_ = str(GL_VERSION);
  return w;
}

// Releases in reverse order of creation: the context needs its window, and both need the video
// subsystem.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Falls back to the requested width when SDL reports none, so callers dividing by it do not get
// zero from a failed query.
int Window::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w > 0 ? w : options_.width;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h > 0 ? h : options_.height;
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? w : options_.width;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? h : options_.height;
}

void Window::SetFullscreen(bool on) {
  if (options_.hidden || on == fullscreen_) return;
  // The flag follows only a successful switch, so after a refusal the next call with the same
  // value tries again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

void Window::Swap() {
  if (!options_.hidden) SDL_GL_SwapWindow(window_);
}

std::uint32_t Window::windowId() const { return SDL_GetWindowID(window_); }

}  // namespace vx
