/*
 * Builds the parts of a run in dependency order, then drives them once a frame. Events go from the
 * window through the feeder into the engine's input; after the engine's own frame, EndFrame()
 * draws, shows, syncs sound and measures the time for the next step. A hidden window draws and
 * syncs sound too, but skips presenting and pacing.
 */
#include "render/FrontEnd.h"

#include <SDL2/SDL.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "render/AudioOutput.h"
#include "render/FramePacer.h"
#include "render/InputFeeder.h"
#include "render/Renderer.h"
#include "render/UiRenderer.h"

namespace vx {

std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndOptions& options, Engine& engine,
                                         std::string& error) {
  // The constructor is private, which rules out make_unique. An early return destroys the
  // half-built object, so the destructor must cope with null members.
  std::unique_ptr<FrontEnd> f(new FrontEnd());
  f->options_ = options;
  f->window_ = Window::Open(options.window, error);
  if (!f->window_) return nullptr;
  f->renderer_ = std::make_unique<Renderer>();
  if (!f->renderer_->Init(error)) return nullptr;
  f->renderer_->ChooseAntiAliasing(options.antiAliasing);
  if (f->renderer_->softwareRenderer() && !options.antiAliasing)
    engine.log().Info("window: multisampling off on a software renderer (--msaa N turns it on)");
  if (!f->renderer_->ui().warning().empty()) engine.log().Error(f->renderer_->ui().warning());
  // Created even when audio is off, because EndFrame() and audio() use it without a null check.
  f->audio_ = std::make_unique<AudioOutput>();
  if (options.audio) {
    std::string why;
    if (!f->audio_->Open(why)) engine.log().Error("audio: " + why + "; playing without sound");
  }
  if (!options.window.hidden) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  f->input_ = std::make_unique<InputFeeder>();
  f->pacer_ = std::make_unique<FramePacer>(f->window_->vsync(), options.frameCapHz);
  engine.log().Info("window: " + std::to_string(f->window_->pixelWidth()) + "x" +
                    std::to_string(f->window_->pixelHeight()) + " on " + f->window_->videoDriver() +
                    ", " + f->window_->glRenderer());
  return f;
}

FrontEnd::~FrontEnd() {
  // GL objects go before the context that holds them.
  audio_.reset();
  renderer_.reset();
  input_.reset();
  if (!options_.window.hidden) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  window_.reset();
}

bool FrontEnd::PollEvents(Engine& engine) {
  Input& input = Input::Of(engine);
  // Passed on at every poll because the window can be resized. Window units and pixels can differ
  // on a high-density display.
  input_->SetGeometry(window_->width(), window_->height(), window_->pixelWidth(),
                      window_->pixelHeight());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // The flag is never reset, and the loop goes on so that the events behind the request are
      // still handled.
      closing_ = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      // Key releases made while another window has the focus do not arrive here, so held keys
      // would otherwise stay down.
      input_->ReleaseAll(input);
      continue;
    }
    // Auto-repeat is excluded here, so holding the key toggles once. Repeats and the release still
    // reach the feeder.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      window_->SetFullscreen(!window_->fullscreen());
      continue;
    }
    input_->Handle(e, input);
  }
  return !closing_;
}

void FrontEnd::BeginFrame(Engine& engine) {
  Application::Of(engine).SetScreenSize(window_->pixelWidth(), window_->pixelHeight());
}

void FrontEnd::EndFrame(Engine& engine) {
  const int w = window_->pixelWidth(), h = window_->pixelHeight();
  // Runs for hidden windows too, so that Capture() has a frame to read.
  renderer_->Draw(engine, w, h);
  if (!window_->hidden()) {
    renderer_->Present(w, h);
    window_->Swap();
  }
  audio_->Sync(engine);
  // Comes last so the measured time includes the swap and the sound. Hidden runs never get here,
  // and their delta_ keeps its initial 1/60.
  if (!window_->hidden()) delta_ = pacer_->EndFrame();
}

double FrontEnd::frameMs() const { return pacer_->frameMs(); }

Bitmap FrontEnd::Capture() const { return renderer_->ReadFrame(); }

}  // namespace vx
