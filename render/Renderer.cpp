#include "render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/app/QualitySettings.h"
#include "engine/core/Engine.h"
#include "render/GpuCache.h"
#include "render/RenderTarget.h"
#include "render/UiRenderer.h"

namespace vx {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  software_ = renderer.find("llvmpipe") != std::string::npos ||
              renderer.find("softpipe") != std::string::npos ||
              renderer.find("Software Rasterizer") != std::string::npos;
  cache_ = std::make_unique<GpuCache>();
  scene_ = std::make_unique<SceneRenderer>(*cache_);
  if (!scene_->Init(error)) return false;
  // A software renderer sorts a frame's triangles into tiles on this thread and shades the tiles
  // on its own threads only once handed what it has: handed over in parts, its threads shade
  // the first while this thread draws the next. A millisecond of drawing is a few thousand
  // triangles: enough to keep those threads busy, few enough hand-overs that this thread seldom
  // waits for them to take the next.
  if (software_) scene_->SetHandOverEvery(std::chrono::milliseconds(1));
  ui_ = std::make_unique<UiRenderer>(*cache_);
  if (!ui_->Init(error)) return false;
  sceneTarget_ = std::make_unique<RenderTarget>();
  multisampled_ = std::make_unique<RenderTarget>();
  frame_ = std::make_unique<RenderTarget>();
  if (!frame_->Ensure(64, 64, false) || !sceneTarget_->Ensure(64, 64, true)) {
    error = "the driver refuses offscreen frame buffers";
    return false;
  }
  return true;
}

RenderQuality Renderer::QualityOf(Engine& engine) {
  QualitySettings& settings = QualitySettings::Of(engine);
  const QualityLevel& l = settings.current();
  if (settings.revision() != qualityRevision_) {
    if (qualityRevision_ == ~0ull || settings.lastChangeExpensive())
      samples_ = chosenSamples_ ? *chosenSamples_ : software_ ? 0 : l.antiAliasing;
    qualityRevision_ = settings.revision();
  }
  RenderQuality q;
  q.antiAliasing = samples_;
  q.resolutionScale = l.resolutionScale;
  q.shadows = l.shadows && l.shadowDistance > 0;
  q.shadowDistance = l.shadowDistance;
  // About four texels to a 10 cm stretch of ground: nearer shadows need a smaller map.
  q.shadowMapSize = 512;
  while (q.shadowMapSize < 2048 && static_cast<float>(q.shadowMapSize) < l.shadowDistance * 40)
    q.shadowMapSize *= 2;
  q.drawDistance = l.drawDistance;
  q.pixelLights = l.pixelLights;
  q.lightDistance = l.lightDistance;
  q.lightHighlights = l.lightHighlights;
  q.probeReflections = l.probeReflections;
  q.shadowSamples = l.shadowSamples;
  q.smoothReflections = l.smoothReflections;
  q.meshDetail = l.meshDetail > 0 ? l.meshDetail : 1.0f;
  return q;
}

void Renderer::ChooseAntiAliasing(std::optional<int> samples) {
  chosenSamples_ = samples;
  qualityRevision_ = ~0ull;  // taken again at the next frame
}

void Renderer::SetPlainDrawing(bool plain) { scene_->SetPlain(plain); }
void Renderer::SetHandOverEvery(std::chrono::microseconds drawing) {
  scene_->SetHandOverEvery(drawing);
}

void Renderer::Draw(Engine& engine, int width, int height) {
  Draw(engine, width, height, QualityOf(engine));
}

void Renderer::Draw(Engine& engine, int width, int height, const RenderQuality& q) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  float scale = std::clamp(q.resolutionScale, 0.25f, 2.0f);
  int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  // A view of the frame's own size is drawn into the frame itself. A copy would cost a pass
  // over every pixel, and a software renderer would keep this thread waiting for the view's
  // last pixels before it could take the interface drawn over them.
  const bool fullSize = sw == width && sh == height;
  frame_->Ensure(width, height, fullSize);
  if (!fullSize) sceneTarget_->Ensure(sw, sh, true);
  RenderTarget& view = fullSize ? *frame_ : *sceneTarget_;
  // Multisampled drawing resolves into the plain view, whose depth the flares read.
  int samples = std::min(q.antiAliasing, RenderTarget::MaxSamples());
  bool msaa = samples > 1 && multisampled_->Ensure(sw, sh, true, samples);

  scene_->Render(engine, msaa ? *multisampled_ : view, q);
  if (msaa) multisampled_->ResolveInto(view);
  if (!fullSize) view.BlitTo(frame_.get());
  frame_->BindColor();
  scene_->DrawFlares(view, width, height);
  ui_->Draw(engine, width, height);
  cache_->Prune();
}

void Renderer::Present(int screenWidth, int screenHeight) {
  frame_->BlitTo(nullptr, screenWidth, screenHeight);
}

Bitmap Renderer::ReadFrame() const { return frame_->Read(); }
void Renderer::Finish() const { glFinish(); }

std::string Renderer::TakeGlError() {
  std::string first;
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    if (!first.empty()) continue;
    switch (e) {
      case GL_INVALID_ENUM:
        first = "invalid enum";
        break;
      case GL_INVALID_VALUE:
        first = "invalid value";
        break;
      case GL_INVALID_OPERATION:
        first = "invalid operation";
        break;
      case GL_INVALID_FRAMEBUFFER_OPERATION:
        first = "invalid frame buffer operation";
        break;
      case GL_OUT_OF_MEMORY:
        first = "out of memory";
        break;
      default:
        first = "error " + std::to_string(e);
    }
  }
  return first;
}
const SceneStats& Renderer::sceneStats() const { return scene_->stats(); }
UiRenderer& Renderer::ui() { return *ui_; }

}  // namespace vx
