/*
 * Owns the GL objects of one offscreen frame buffer, with 0 for those it does not hold. Ensure
 * builds them and must succeed before the target is bound, copied or read; Release frees them when
 * the shape changes or the target dies. A plain target gets textures, a multisampled one render
 * buffers that ResolveInto turns into a plain target's pixels. The GL context must be current
 * throughout, destruction included. Building and copying leave the window's frame buffer bound, so
 * callers bind their target again afterwards.
 */
#include "render/RenderTarget.h"

#include <epoxy/gl.h>

#include <cstring>

namespace vx {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorFbo_) glDeleteFramebuffers(1, &colorFbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  // Zeroed names keep a second Release harmless and make the next Ensure rebuild.
  fbo_ = colorFbo_ = color_ = depth_ = colorBuffer_ = depthBuffer_ = 0;
  width_ = height_ = 0;
}

int RenderTarget::MaxSamples() {
  GLint n = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &n);
  return n;
}

bool RenderTarget::Ensure(int width, int height, bool withDepth, int samples) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // One sample is the same as none, so 0 and 1 both ask for a plain target and compare equal
  // below.
  if (samples < 2) samples = 0;
  // An unchanged request keeps the buffers and their contents. Otherwise the texture names may
  // change and the contents are undefined until drawn, so fetch the names again after Ensure.
  if (fbo_ && width == width_ && height == height_ && withDepth == withDepth_ &&
      samples == samples_)
    return true;
  Release();
  withDepth_ = withDepth;
  samples_ = samples;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Colour and depth take the same sample count, which a complete frame buffer needs.
  if (samples > 0) {
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (withDepth) {
      glGenRenderbuffers(1, &depthBuffer_);
      glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Release();
      return false;
    }
    // The size is recorded only on success; a failed build leaves it at 0.
    width_ = width;
    height_ = height;
    return true;
  }
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (withDepth) {
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Depths are not blended with their neighbours: a mean of near and far would be a surface that
    // is not there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A second frame buffer shares the colour texture without the depth. Sampling a depth texture
  // attached to the bound frame buffer would be a feedback loop, which GL leaves undefined.
  if (ok && withDepth) {
    glGenFramebuffers(1, &colorFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, colorFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

// Without the second frame buffer this binds the main one, which for a multisampled target still
// has its depth.
void RenderTarget::BindColor() const {
  glBindFramebuffer(GL_FRAMEBUFFER, colorFbo_ ? colorFbo_ : fbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::BlitTo(const RenderTarget* to, int screenWidth, int screenHeight) const {
  int tw = to ? to->width_ : screenWidth;
  int th = to ? to->height_ : screenHeight;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to ? to->fbo_ : 0);
  // Equal sizes copy pixel for pixel; 960x540 onto 1920x1080 is filtered.
  GLenum filter = (tw == width_ && th == height_) ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ResolveInto(const RenderTarget& to) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo_);
  GLbitfield what = GL_COLOR_BUFFER_BIT;
  // Depth is copied only when both targets hold it.
  if (withDepth_ && to.withDepth_) what |= GL_DEPTH_BUFFER_BIT;
  // GL demands nearest filtering once depth is in the mask, and equal sizes when samples are
  // resolved.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, to.width_, to.height_, what, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Needs a plain target, as GL does not read pixels from a multisampled one. Without buffers the
// picture is empty.
Bitmap RenderTarget::Read() const {
  Bitmap img(width_, height_);
  if (!fbo_) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; pictures start at the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from both ends inwards: of 5 rows, 0 with 4 and 1 with 3, while row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = &img.pixels[static_cast<size_t>(y) * row];
    std::uint8_t* b = &img.pixels[static_cast<size_t>(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return img;
}

}  // namespace vx
