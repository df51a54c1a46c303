#pragma once
// The SDL window with its OpenGL 3.3 core context. A hidden window serves offscreen runs: under
// X (or Xvfb) it is an unmapped window; with no display at all SDL's offscreen driver gives a
// pbuffer through EGL, so screenshots work on a machine with no display server.
#include <memory>
#include <string>

struct SDL_Window;

namespace vx {

struct WindowOptions {
  std::string title = "VX Drive";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // offscreen: never shown, drawn into its own frame buffer
  bool vsync = true;
};

class Window {
 public:
  // Null with the reason in `error` when no video driver or no GL 3.3 context can be had.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable in pixels (differs from the window size on high-density screens).
  int pixelWidth() const;
  int pixelHeight() const;
  // Size in window units, the ones mouse positions come in.
  int width() const;
  int height() const;
  bool hidden() const { return options_.hidden; }
  bool vsync() const { return vsync_; }
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void Swap();

  const std::string& videoDriver() const { return driver_; }
  const std::string& glRenderer() const { return renderer_; }
  const std::string& glVersion() const { return version_; }
  std::uint32_t windowId() const;

 private:
  explicit Window(const WindowOptions& o) : options_(o) {}
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool ownsVideo_ = false;
  std::string driver_, renderer_, version_;
};

}  // namespace vx
