/*
 * Turns the interface's elements and immediate-mode labels into coloured, textured triangles in
 * pixel coordinates and draws them in order, later ones over earlier ones, with no depth test.
 * Draw() walks the elements' components; images and colour fields add quads directly, while texts
 * go through DrawText(), which measures its lines before placing glyphs. Quads gather in one
 * vertex list, cut by Flush() into batches wherever the texture, sampler or coverage mode changes.
 * Submit() uploads the list once and draws the batches, relying on the program and vertex array
 * that Draw() has bound. Glyph atlases become textures on first drawing and are dropped together
 * when too many sizes have piled up.
 */
#include "render/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorField.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/UiSystem.h"
#include "render/GpuCache.h"
#include "render/Mat4.h"
#include "render/Shaders.h"

namespace vx {
namespace {

// Atlases are kept per pixel size; a run through many sizes (a resized window) starts over
// rather than growing without end.
constexpr size_t kMaxAtlases = 40;

// Finds the first button on the object that is both active and held, or null; Draw() uses it only
// to decide whether the object's images are darkened.
Button* HeldButtonOf(const SceneObject& o) {
  for (auto* b : o.GetAll<Button>())
    if (b->IsActive() && b->held()) return b;
  return nullptr;
}

}  // namespace

UiRenderer::UiRenderer(GpuCache& cache) : cache_(cache) {}

// The GL context that made these objects must still be current here. The zero checks cover an
// Init() that failed before making the buffers.
UiRenderer::~UiRenderer() {
  for (unsigned t : atlasTextures_) glDeleteTextures(1, &t);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Returns false only when the shader fails to build. A missing font leaves a warning and still
// returns true, so images and colour fields work without text.
bool UiRenderer::Init(std::string& error) {
  if (!program_.Build(shaders::kUiVertex, shaders::kUiFragment, error)) {
    error = "interface shader: " + error;
    return false;
  }
  program_.Use();
  program_.Set("uTex", 0);
  coverageAt_ = program_.Location("uCoverage");
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  // Attribute slots 0, 2 and 4 carry position, texture coordinate and colour. They have to agree
  // with the inputs of the interface vertex shader and with the layout of Vertex; changing one
  // side alone feeds the shader wrong data.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);

  std::string why;
  if (!regular_.Load(DefaultFontPath(false), why)) {
    warning_ = "interface font: " + why + "; texts are not drawn";
  } else if (!bold_.Load(DefaultFontPath(true), why)) {
    bold_.Load(DefaultFontPath(false), why);  // bold runs fall back to the regular face
  }
  return true;
}

// A face whose name contains "Bold" or "bold" counts as bold even when the run is not. If no bold
// font is loaded the regular one is returned, loaded or not, so callers check that first.
Font& UiRenderer::FaceFor(bool bold, const std::string& face) {
  bool wantBold =
      bold || face.find("Bold") != std::string::npos || face.find("bold") != std::string::npos;
  return wantBold && bold_.loaded() ? bold_ : regular_;
}

// Picks the font, atlas and remaining scale for a run. Measuring passes `upload` false, which
// makes no texture and drops no atlas; drawing passes true. A drop invalidates atlases obtained
// earlier, so a Sized must not be kept across another call that uploads.
UiRenderer::Sized UiRenderer::SizeFor(const TextRun& run, const std::string& face, float ppu,
                                      bool upload) {
  if (upload && regular_.atlases().size() + bold_.atlases().size() > kMaxAtlases) {
    // Quads already queued still name the atlas textures, so they are drawn before those textures
    // are deleted.
    Submit();
    for (unsigned t : atlasTextures_) glDeleteTextures(1, &t);
    atlasTextures_.clear();
    regular_.ForgetAtlases();
    bold_.ForgetAtlases();
  }
  Font& f = FaceFor(run.bold, face);
  float want = std::max(1.0f, std::round(static_cast<float>(run.size) * ppu));
  // Sizes outside the atlas range use the nearest atlas, and the returned factor makes up the
  // difference: a wanted size of 4 pixels uses the 6-pixel atlas with a factor of 4/6, about 0.67.
  int px = std::clamp(static_cast<int>(want), 6, kLargestAtlas);
  FontAtlas& a = f.Atlas(px);
  if (upload) Upload(a);
  return {&f, &a, px, want / static_cast<float>(px)};
}

void UiRenderer::Upload(FontAtlas& a) {
  // A texture is made once per atlas; later calls return here, as does an atlas with no width.
  if (a.texture || a.width <= 0) return;
  glGenTextures(1, &a.texture);
  glBindTexture(GL_TEXTURE_2D, a.texture);
  // Rows are one byte per texel and tightly packed. With GL's default alignment of 4, a width that
  // is not a multiple of 4 would be read with its rows shifted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               a.coverage.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The driver holds its own copy; the glyphs' places and sizes are all that is read after.
  std::vector<std::uint8_t>().swap(a.coverage);
  atlasTextures_.push_back(a.texture);
}

// Queues a rectangle as two triangles. `y0` is the top edge, since pixels run downwards, and `v0`
// belongs to it. `coverage` tells the shader that the texture is a single-channel glyph atlas
// rather than a colour image. `turn` is in degrees about the rectangle's centre.
void UiRenderer::Quad(unsigned texture, unsigned sampler, bool coverage, float x0, float y0,
                      float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                      float skew, float turn) {
  if (c.a <= 0.001f) return;
  // The quads queued so far belong to the old texture and settings, so they are closed off as a
  // batch before these change.
  if (texture != batchTexture_ || sampler != batchSampler_ || coverage != batchCoverage_) {
    Flush();
    batchTexture_ = texture;
    batchSampler_ = sampler;
    batchCoverage_ = coverage;
  }
  // Italic runs lean: the top edge moves right by `skew` pixels.
  Vertex a{x0 + skew, y0, 0, u0, v0, c.r, c.g, c.b, c.a};
  Vertex b{x1 + skew, y0, 0, u1, v0, c.r, c.g, c.b, c.a};
  Vertex d{x0, y1, 0, u0, v1, c.r, c.g, c.b, c.a};
  Vertex e{x1, y1, 0, u1, v1, c.r, c.g, c.b, c.a};
  if (turn != 0) {
    // Pixels run down the screen, so a counter-clockwise turn lifts a point on the right.
    const float rad = turn * 0.017453293f, cs = std::cos(rad), sn = std::sin(rad);
    // With a turn of 90 degrees, a point 10 pixels right of the centre has dx 10 and dy 0, and
    // lands 10 pixels above it: cy - 10.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (Vertex* p : {&a, &b, &d, &e}) {
      const float dx = p->x - cx, dy = p->y - cy;
      p->x = cx + dx * cs + dy * sn;
      p->y = cy - dx * sn + dy * cs;
    }
  }
  vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
}

// Queues a rectangle with a colour per corner, blended between them by the rasterizer. It samples
// the middle of the white texture with the same settings as an image without a sprite, so the two
// can share a batch.
void UiRenderer::GradientQuad(float x0, float y0, float x1, float y1, Color topLeft, Color topRight,
                              Color bottomLeft, Color bottomRight) {
  if (std::max({topLeft.a, topRight.a, bottomLeft.a, bottomRight.a}) <= 0.001f) return;
  const unsigned white = cache_.white();
  if (white != batchTexture_ || batchSampler_ || batchCoverage_) {
    Flush();
    batchTexture_ = white;
    batchSampler_ = 0;
    batchCoverage_ = false;
  }
  auto v = [](float x, float y, Color c) {
    return Vertex{x, y, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
  };
  Vertex a = v(x0, y0, topLeft), b = v(x1, y0, topRight), d = v(x0, y1, bottomLeft),
         e = v(x1, y1, bottomRight);
  vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
}

// Closes the current batch without drawing it. Two quads of one texture followed by one of another
// give the ranges 0 to 11 and 12 to 17; an empty range is ignored, so calling this twice does no
// harm.
void UiRenderer::Flush() {
  if (vertices_.size() == batchStart_) return;
  batches_.push_back(
      {batchTexture_, batchSampler_, batchCoverage_, batchStart_, vertices_.size() - batchStart_});
  batchStart_ = vertices_.size();
  ++stats_.batches;
}

void UiRenderer::Submit() {
  Flush();
  if (batches_.empty()) return;
  // One upload for the frame's batches: a software renderer makes each upload a new buffer.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // -1 matches neither mode, so the first batch sets the uniform whatever an earlier submission
  // left in it.
  int coverage = -1;
  // The batches keep the order in which their quads were queued. Sorting them by texture would
  // change what covers what, as there is no depth test.
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glBindSampler(0, b.sampler);
    if (coverage != (b.coverage ? 1 : 0)) {
      coverage = b.coverage ? 1 : 0;
      GlProgram::Set(coverageAt_, coverage);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  // Clearing the lists lets drawing go on after a submission in mid-frame, as SizeFor() needs when
  // it drops the atlases.
  vertices_.clear();
  batches_.clear();
  batchStart_ = 0;
}

// Gives the line's width in pixels, using the same advances, kerning and scale as DrawText(). The
// two must change together, or centred and right-aligned lines would be misplaced.
float UiRenderer::MeasureLine(const TextLine& line, float ppu, const std::string& face) {
  float w = 0;
  for (const TextRun& run : line) {
    if (!FaceFor(run.bold, face).loaded()) continue;
    Sized z = SizeFor(run, face, ppu, false);
    // Kerning starts afresh with each run, since neighbouring runs may differ in face or size.
    char32_t prev = 0;
    for (size_t i = 0; i < run.text.size();) {
      char32_t c = NextCodePoint(run.text, i);
      if (prev) w += z.font->Kerning(z.px, prev, c) * z.k;
      w += z.atlas->Glyph(c).advance * z.k;
      prev = c;
    }
  }
  return w;
}

// Lays out and queues lines inside a pixel rectangle. A first pass measures them, as the vertical
// placement needs the total height; a second places the glyphs. `overrideColor` replaces the runs'
// own colours, including alpha, for the outline copies.
void UiRenderer::DrawText(const std::vector<TextLine>& lines, Rect r, TextAlignment align,
                          float ppu, float lineSpacing, float alpha, const std::string& face,
                          float offsetX, float offsetY, const Color* overrideColor) {
  if (!regular_.loaded() || lines.empty()) return;
  const int a = static_cast<int>(align);
  // The alignment's value is read as row times three plus column: 4 gives row 1, column 1, the
  // middle of the rectangle.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  struct LineBox {
    float width = 0, ascent = 0, height = 0;
  };
  std::vector<LineBox> boxes(lines.size());
  float total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    LineBox& b = boxes[i];
    b.width = MeasureLine(lines[i], ppu, face);
    float asc = 0, h = 0;
    for (const TextRun& run : lines[i]) {
      Sized z = SizeFor(run, face, ppu, false);
      // Runs of different sizes share one baseline, so the largest ascent sets it for the line.
      asc = std::max(asc, z.atlas->ascent * z.k);
      h = std::max(h, z.atlas->lineHeight() * z.k);
    }
    if (lines[i].empty()) {
      // An empty line is as high as the text's first run.
      TextRun probe;
      for (const auto& l : lines)
        if (!l.empty()) {
          probe = l[0];
          break;
        }
      Sized z = SizeFor(probe, face, ppu, false);
      asc = z.atlas->ascent * z.k;
      h = z.atlas->lineHeight() * z.k;
    }
    b.ascent = asc;
    // Spacing stretches each line except the last, so no gap is left below the text: three lines
    // of 20 pixels at a spacing of 1.5 take 30 + 30 + 20 = 80.
    b.height = h * (i + 1 < lines.size() ? lineSpacing : 1.0f);
    total += b.height;
  }
  float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) * 0.5f : r.y + r.height - total;
  y += offsetY;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineBox& b = boxes[i];
    float x = column == 0   ? r.x
              : column == 1 ? r.x + (r.width - b.width) * 0.5f
                            : r.x + r.width - b.width;
    // Line starts and baselines are rounded to whole pixels to keep glyphs sharp. The pen then
    // moves by unrounded advances, so rounding errors do not add up along the line.
    x = std::round(x + offsetX);
    float baseline = std::round(y + b.ascent);
    for (const TextRun& run : lines[i]) {
      Sized z = SizeFor(run, face, ppu, true);
      Color c = overrideColor ? *overrideColor : run.color;
      c.a *= alpha;
      const float k = z.k;
      char32_t prev = 0;
      for (size_t n = 0; n < run.text.size();) {
        char32_t cp = NextCodePoint(run.text, n);
        if (prev) x += z.font->Kerning(z.px, prev, cp) * k;
        const GlyphQuad& g = z.atlas->Glyph(cp);
        // Glyphs without an area, such as a space, queue nothing but still advance the pen below.
        if (g.x1 > g.x0) {
          // Italic: the glyph's top leans right by a fifth of its height above the baseline.
          float lean = run.italic ? -g.y0 * k * 0.2f : 0;
          Quad(z.atlas->texture, 0, true, x + g.x0 * k, baseline + g.y0 * k, x + g.x1 * k,
               baseline + g.y1 * k, g.s0, g.t0, g.s1, g.t1, c, lean);
          ++stats_.glyphs;
        }
        x += g.advance * k;
        prev = cp;
      }
    }
    y += b.height;
  }
}

// Draws the frame's interface into whatever framebuffer is bound, setting the GL state it needs
// and switching off blending, the program, the sampler and the vertex array afterwards. Depth
// testing and face culling stay disabled.
void UiRenderer::Draw(Engine& engine, int width, int height) {
  stats_ = {};
  UiSystem& ui = UiSystem::Of(engine);
  std::vector<UiElement> elements = ui.Collect();
  const auto& labels = ui.labels();
  if (elements.empty() && labels.empty()) return;

  // Canvas units to pixels: the canvas's width follows the screen the engine knows of, so the
  // horizontal factor is taken from the frame too (they match when the front end keeps the
  // screen size current).
  const Vec2 canvas = ui.canvasSize();
  // The lower bound of 1 keeps an empty canvas from causing a division by zero.
  const float sx = static_cast<float>(width) / std::max(canvas.x, 1.0f);
  const float sy = static_cast<float>(height) / UiSystem::kReferenceHeight;
  // Canvas rectangles start at their bottom-left corner with y upwards, pixel ones at the top
  // left. With a factor of 1 and a height of 720, a rectangle at y 100 and 50 high starts at pixel
  // row 720 - 150 = 570.
  auto toPixels = [&](const Rect& c) {
    return Rect{c.x * sx, static_cast<float>(height) - (c.y + c.height) * sy, c.width * sx,
                c.height * sy};
  };

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors, so that the target's alpha builds up as coverage; using the colour
  // factors would multiply the source alpha by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uScreen", Mat4::Screen(static_cast<float>(width), static_cast<float>(height)));
  glBindVertexArray(vao_);

  for (const UiElement& e : elements) {
    if (e.alpha <= 0.001f) continue;
    const SceneObject& o = *e.object;
    const bool pressed = HeldButtonOf(o) != nullptr;
    for (const auto& comp : o.components()) {
      if (!comp->IsActive()) continue;
      if (auto* img = dynamic_cast<const Image*>(comp.get())) {
        Color c = img->color;
        c.a = img->drawnAlpha() * e.alpha;
        // A clear image draws nothing: a faded-out overlay would otherwise blend a whole
        // screen of pixels every frame for no change.
        if (c.a <= 0.001f) continue;
        if (pressed) c = Color(c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a);
        Rect rect = e.rect;
        float u0 = 0, v0 = 1, u1 = 1, v1 = 0;  // top-left, bottom-right
        unsigned tex = cache_.white(), sampler = 0;
        if (img->sprite && img->sprite->texture) {
          const Sprite& sp = *img->sprite;
          Rect pr = sp.pixelRect();
          float tw = static_cast<float>(sp.texture->width()),
                th = static_cast<float>(sp.texture->height());
          tex = cache_.Get(sp.texture);
          // The sprite's rectangle counts from the texture's top row while v counts upwards. For y
          // 64 and height 32 in a texture 256 high, v runs from 0.75 at the top to 0.625 at the
          // bottom.
          u0 = pr.x / tw;
          u1 = (pr.x + pr.width) / tw;
          v0 = 1 - pr.y / th;
          v1 = 1 - (pr.y + pr.height) / th;
          if (img->preserveAspect && pr.width > 0 && pr.height > 0 && rect.height > 0) {
            float want = pr.width / pr.height, have = rect.width / rect.height;
            // The longer side shrinks about the centre: a sprite twice as wide as high in a 300 by
            // 100 rectangle becomes 200 wide and moves right by 50.
            if (have > want) {
              float w = rect.height * want;
              rect.x += (rect.width - w) * 0.5f;
              rect.width = w;
            } else {
              float h = rect.width / want;
              rect.y += (rect.height - h) * 0.5f;
              rect.height = h;
            }
          }
        }
        // The shown part of a filled image, and the same part of the sprite (fractions from
        // the bottom-left corner).
        Rect part = img->ShownPart(rect);
        Rect sp = img->ShownSpritePart();
        if (part.width <= 0 || part.height <= 0) continue;
        // Fractions of the sprite are mapped into its own part of the texture. With u from 0.5 to
        // 0.75, the left 40 percent ends at 0.5 + 0.25 * 0.4 = 0.6.
        float pu0 = u0 + (u1 - u0) * sp.x, pu1 = u0 + (u1 - u0) * (sp.x + sp.width);
        float pvBottom = v1 + (v0 - v1) * sp.y, pvTop = v1 + (v0 - v1) * (sp.y + sp.height);
        Rect px = toPixels(part);
        // A sprite drawn no smaller than its own size takes its full-size image alone, the
        // same picture as the blend between mip levels gives there and far cheaper on a software
        // renderer; a smaller one keeps the blend.
        if (img->sprite && img->sprite->texture) {
          const Rect pr = img->sprite->pixelRect();
          // Compares with the shown share of the sprite, so a half-filled image is judged by half
          // the sprite's size. Half a pixel of slack absorbs rounding in the layout.
          if (px.width >= pr.width * sp.width - 0.5f && px.height >= pr.height * sp.height - 0.5f)
            sampler = cache_.Sampler(*img->sprite->texture, GpuCache::Sampling::kTopLevel);
        }
        // An image turns with its own rotation about the screen's normal (a steering wheel, a
        // map arrow); the rectangle it turns in stays where the layout put it.
        Quad(tex, sampler, false, px.x, px.y, px.x + px.width, px.y + px.height, pu0, pvTop, pu1,
             pvBottom, c, 0, o.transform().localEulerAngles().z);
        ++stats_.images;
      } else if (auto* field = dynamic_cast<const ColorField*>(comp.get())) {
        const Color tint = field->color;
        const float alpha = field->drawnAlpha() * e.alpha;
        auto shade = [&](Color c) {
          return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha);
        };
        for (const ColorBand& band : field->Bands()) {
          // Bands are given as fractions of the element's rectangle, from its bottom-left corner
          // like the canvas itself.
          const Rect part{e.rect.x + e.rect.width * band.part.x,
                          e.rect.y + e.rect.height * band.part.y, e.rect.width * band.part.width,
                          e.rect.height * band.part.height};
          const Rect px = toPixels(part);
          GradientQuad(px.x, px.y, px.x + px.width, px.y + px.height, shade(band.topLeft),
                       shade(band.topRight), shade(band.bottomLeft), shade(band.bottomRight));
        }
        ++stats_.images;
      } else if (auto* text = dynamic_cast<const Text*>(comp.get())) {
        if (text->text.empty()) continue;
        float alpha = text->fadeAlpha() * e.alpha;
        Rect px = toPixels(e.rect);
        auto lines = text->lines();
        // Glyphs scale by the vertical factor in both directions, so letters keep their
        // proportions even where the horizontal factor differs.
        const float ppu = sy * std::max(e.scale.y, 0.01f);
        // Outlines are queued before the text so that it lies on top of them, whatever the order
        // of the components on the object.
        for (const auto& oc : o.components()) {
          auto* outline = dynamic_cast<const TextOutline*>(oc.get());
          if (!outline || !outline->IsActive()) continue;
          Color oc2 = outline->color;
          float textAlpha = text->color.a;
          oc2.a *= textAlpha;
          // The vertical distance changes sign because canvas units run upwards and pixels
          // downwards.
          float dx = outline->distance.x * sx, dy = -outline->distance.y * sy;
          // Four copies, one towards each diagonal, make the outline; each outline component
          // therefore adds four times the text's glyphs.
          for (auto [mx, my] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
            DrawText(lines, px, text->alignment, ppu, text->lineSpacing, alpha, text->font,
                     dx * static_cast<float>(mx), dy * static_cast<float>(my), &oc2);
        }
        DrawText(lines, px, text->alignment, ppu, text->lineSpacing, alpha, text->font);
        ++stats_.texts;
      }
    }
  }
  // The immediate-mode labels: screen pixels from the top-left corner, sizes in pixels.
  for (const ScreenLabel& l : labels) {
    auto lines = ParseRichText(l.text, l.fontSize, l.color, false);
    DrawText(lines, l.rect, l.alignment, 1.0f, 1.0f, 1.0f, {});
    ++stats_.texts;
  }
  // Draws what is still queued, and must come while the program and vertex array are bound.
  Submit();
  // A bound sampler overrides the filtering of whatever texture is on the unit, so leaving it
  // would affect later drawing.
  glBindSampler(0, 0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

}  // namespace vx
