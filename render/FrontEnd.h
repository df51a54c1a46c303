#pragma once
// The player-facing front end of one run: the window, the renderer, the input feed, the audio
// output and the frame pacing, around an engine it does not own.
//
// A windowed run, once a frame:
//   if (!front.PollEvents(engine)) break;   // the close button ends the loop
//   front.BeginFrame(engine);               // the engine learns the window's size
//   ...engine frame with front.frameDelta()...
//   front.EndFrame(engine);                 // draw, show, play, wait for the next frame
// An offscreen run (hidden window) does the same with a fixed step and reads the last frame
// with Capture().
#include <memory>
#include <optional>
#include <string>

#include "render/Bitmap.h"
#include "render/Window.h"

namespace vx {

class Engine;
class Renderer;
class AudioOutput;
class InputFeeder;
class FramePacer;

struct FrontEndOptions {
  WindowOptions window;
  bool audio = true;
  double frameCapHz = 60;           // without vsync
  std::optional<int> antiAliasing;  // samples at every level; unset: the renderer's default
};

class FrontEnd {
 public:
  // Null with the reason when no window or GL context can be had. A missing audio device is not
  // fatal: the run is silent and the reason goes to the engine's log.
  static std::unique_ptr<FrontEnd> Open(const FrontEndOptions& options, Engine& engine,
                                        std::string& error);
  ~FrontEnd();

  // Feeds the window's pending events into the engine's input. False once the window was asked
  // to close. F11 switches full screen on and off.
  bool PollEvents(Engine& engine);
  void BeginFrame(Engine& engine);
  void EndFrame(Engine& engine);
  // The measured time of the last frame (seconds, clamped), for the engine's next frame.
  float frameDelta() const { return delta_; }
  // Smoothed frame time in milliseconds: the figure a frame-rate display shows.
  double frameMs() const;
  Bitmap Capture() const;

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  AudioOutput& audio() { return *audio_; }
  bool closeRequested() const { return closing_; }

 private:
  FrontEnd() = default;
  FrontEndOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<InputFeeder> input_;
  std::unique_ptr<FramePacer> pacer_;
  float delta_ = 1.0f / 60;
  bool closing_ = false;
};

}  // namespace vx
