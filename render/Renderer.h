#pragma once
// One frame of the engine on the GPU: the 3D view at the quality level's resolution scale,
// scaled up into the full-size frame, the lens flares over it, then the interface at full size.
// The frame stays in an offscreen buffer until Present() copies it to the window, so a
// screenshot reads exactly what the player would see.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render/Bitmap.h"
#include "render/RenderQuality.h"
#include "render/SceneRenderer.h"

namespace vx {

class Engine;
class GpuCache;
class RenderTarget;
class UiRenderer;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs the window's GL context current. False with the reason when a shader or buffer
  // cannot be made.
  bool Init(std::string& error);
  // Draws the engine's scene and interface into a frame of `width` x `height` pixels.
  void Draw(Engine& engine, int width, int height, const RenderQuality& quality);
  // Draws with the engine's current quality level.
  void Draw(Engine& engine, int width, int height);
  // Copies the last frame onto the window's drawable.
  void Present(int screenWidth, int screenHeight);
  Bitmap ReadFrame() const;
  // The first OpenGL error raised since the last call ("" when none); clears the rest.
  static std::string TakeGlError();
  // Waits until the GPU has finished every frame asked for (benchmarks time whole frames).
  void Finish() const;

  const SceneStats& sceneStats() const;
  UiRenderer& ui();

  // The engine's current quality level as the renderer uses it. Anti-aliasing is an
  // expensive change: a level set without expensive changes keeps the samples in use.
  RenderQuality QualityOf(Engine& engine);
  // Multisampling follows the quality level, except on a software renderer, where resolving the
  // samples costs more than drawing the scene and it stays off. A choice of samples (0: off)
  // holds at every level instead; nullopt goes back to the default.
  void ChooseAntiAliasing(std::optional<int> samples);
  // The driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
  bool softwareRenderer() const { return software_; }
  // Plain drawing (see SceneRenderer::SetPlain), for checking the shortcuts against.
  void SetPlainDrawing(bool plain);
  // How long drawing goes on before what is drawn is handed to the driver's threads (see
  // SceneRenderer::SetHandOverEvery): a millisecond on a software renderer, else 0 (never).
  void SetHandOverEvery(std::chrono::microseconds drawing);

 private:
  std::unique_ptr<GpuCache> cache_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<RenderTarget> sceneTarget_, multisampled_, frame_;
  std::uint64_t qualityRevision_ = ~0ull;
  int samples_ = 0;
  std::optional<int> chosenSamples_;
  bool software_ = false;
};

}  // namespace vx
