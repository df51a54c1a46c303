#pragma once
// Draws the engine's interface over the frame, in the order and at the places the engine's
// UiSystem lays it out: images (sprite, colour, fill, preserved aspect), colour fields as
// gradients of their corner colours, texts with their
// markup runs, outlines and alignment, group alpha, a held button drawn pressed, and the
// immediate-mode labels. The canvas's 720 units of height fill the frame's height.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Rect.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "render/Font.h"
#include "render/GlProgram.h"

namespace vx {

class Engine;
class GpuCache;
struct GlyphQuad;

struct UiStats {
  int images = 0;
  int texts = 0;
  int glyphs = 0;
  int batches = 0;
};

class UiRenderer {
 public:
  explicit UiRenderer(GpuCache& cache);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // A missing font is not fatal: texts are then left out, with one error line in `warning`.
  bool Init(std::string& error);
  const std::string& warning() const { return warning_; }
  // Draws into whatever frame buffer is bound, `width` x `height` pixels.
  void Draw(Engine& engine, int width, int height);
  const UiStats& stats() const { return stats_; }

  // Width in pixels of one line of runs at `pixelsPerUnit` (for layout and tests).
  float MeasureLine(const TextLine& line, float pixelsPerUnit, const std::string& face = {});

  static constexpr float kPressedShade = 0.72f;
  static constexpr int kLargestAtlas = 128;

 private:
  struct Vertex {
    float x, y, z, u, v;
    float r, g, b, a;
  };
  // `turn`: degrees counter-clockwise on screen about the quad's centre.
  // `sampler`: a sampler object to draw the texture with, or 0 for its own filtering.
  void Quad(unsigned texture, unsigned sampler, bool coverage, float x0, float y0, float x1,
            float y1, float u0, float v0, float u1, float v1, Color c, float skew = 0,
            float turn = 0);
  // An untextured quad whose colour runs linearly between its corners (pixels, y down).
  void GradientQuad(float x0, float y0, float x1, float y1, Color topLeft, Color topRight,
                    Color bottomLeft, Color bottomRight);
  // Closes the batch of the current texture; Submit draws the frame's batches so far.
  void Flush();
  void Submit();
  // A text laid out in a pixel rectangle (y down).
  void DrawText(const std::vector<TextLine>& lines, Rect pixels, TextAlignment alignment,
                float pixelsPerUnit, float lineSpacing, float alpha, const std::string& face,
                float offsetX = 0, float offsetY = 0, const Color* overrideColor = nullptr);
  Font& FaceFor(bool bold, const std::string& face);
  // A run's glyphs: the atlas of its pixel size, or of the largest atlas size scaled up by `k`.
  struct Sized {
    Font* font;
    FontAtlas* atlas;
    int px;   // the atlas's pixel size
    float k;  // drawn size / atlas size
  };
  Sized SizeFor(const TextRun& run, const std::string& face, float pixelsPerUnit, bool upload);
  void Upload(FontAtlas& atlas);

  GpuCache& cache_;
  GlProgram program_;
  unsigned vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_;
  unsigned batchTexture_ = 0, batchSampler_ = 0;
  bool batchCoverage_ = false;
  struct Batch {
    unsigned texture, sampler;
    bool coverage;
    std::size_t first, count;  // of vertices_
  };
  std::vector<Batch> batches_;
  std::size_t batchStart_ = 0;  // the current batch's first vertex
  int coverageAt_ = -1;
  Font regular_, bold_;
  std::vector<unsigned> atlasTextures_;
  std::string warning_;
  UiStats stats_;
};

}  // namespace vx
