#pragma once
// An offscreen frame buffer: a colour texture and a depth texture that later passes can sample
// (the lens flare reads the depth to know whether its light is hidden). A multisampled one
// holds render buffers instead and is resolved into a plain one of the same size.
#include "render/Bitmap.h"

namespace vx {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the buffers when the size changes; false when the driver refuses them.
  bool Ensure(int width, int height, bool withDepth = true, int samples = 0);
  int samples() const { return samples_; }
  // Colour and depth of this multisampled target averaged into `to` (same size).
  void ResolveInto(const RenderTarget& to) const;
  // The most samples the driver offers for a frame buffer.
  static int MaxSamples();
  void Bind() const;
  // Binds the colour buffer alone, so a pass may read this target's depth while it draws.
  void BindColor() const;
  int width() const { return width_; }
  int height() const { return height_; }
  unsigned colorTexture() const { return color_; }
  unsigned depthTexture() const { return depth_; }
  unsigned framebuffer() const { return fbo_; }
  // Copies this target onto another (or the window when `to` is null), scaled with filtering.
  void BlitTo(const RenderTarget* to, int screenWidth = 0, int screenHeight = 0) const;
  // The colour buffer with row 0 at the top.
  Bitmap Read() const;

 private:
  void Release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned colorFbo_ = 0;  // the colour texture alone; 0: no depth beside it, or multisampled
  unsigned colorBuffer_ = 0, depthBuffer_ = 0;  // multisampled
  int width_ = 0, height_ = 0, samples_ = 0;
  bool withDepth_ = true;
};

}  // namespace vx
