/*
 * Owns an offscreen image: a colour texture with a depth buffer and, when asked, a multisampled
 * pair beside them. Create builds it all, Bind directs drawing into the multisampled pair if there
 * is one, and Resolve must then copy the result into the texture before it is sampled or read
 * back. The GL names are valid only in the context that was current at creation, so context_ is
 * checked before they are used.
 */
#include "engine/render/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/log.h"
#include "render/gl_context.h"

namespace zw {

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::IsCreated() const {
  return fbo_ != 0 && context_ != 0 && context_ == gl::CurrentContext() && color_ && color_->IsCreated();
}

void RenderTexture::Release() {
  // Names are deleted only in their own context; in another one the same numbers may belong to
  // other objects, so they are just forgotten.
  if (context_ != 0 && context_ == gl::CurrentContext()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  }
  // The pointer in color_ stays, and a later Create fills the same Texture object.
  if (color_) color_->Release();
  fbo_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;
  context_ = 0;
}

bool RenderTexture::Create(int width, int height, const RenderTextureDef& def) {
  Release();
  width_ = width;
  height_ = height;
  topRowFirst_ = def.windowLayout;
  samples_ = 0;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    log::Warning("RenderTexture::Create, bad size " + std::to_string(width) + "x" + std::to_string(height));
    width_ = height_ = 0;
    return false;
  }
  if (gl::CurrentContext() == 0) return false;
  if (!color_) color_ = std::make_shared<Texture>();
  if (!color_->CreateFromRGBA(width, height, nullptr)) return false;
  if (def.windowLayout && epoxy_is_desktop_gl()) {
    // Blue-green-red storage, as a window's image is kept by a software
    // driver: copies between the two are then plain memory copies.
    glBindTexture(GL_TEXTURE_2D, color_->id_);
    // Respecifies the storage under the same texture name. OpenGL ES does not accept GL_RGBA
    // storage with GL_BGRA data, hence the desktop check.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  }
  color_->flippedY_ = !def.windowLayout;
  // Set before the objects below are made: on failure Release deletes them only if context_
  // matches.
  context_ = gl::CurrentContext();
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // A float depth buffer without stencil (nothing draws with one): a
  // software driver tests it without unpacking 24-bit values.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_->id_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Warning("RenderTexture::Create, the framebuffer is incomplete");
    Release();
    return false;
  }
  if (def.samples > 1) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A request for 4 samples where the driver allows 2 gives 2; a result of 1 skips the
    // multisampled images.
    samples_ = std::min(def.samples, static_cast<int>(most));
  }
  if (samples_ > 1) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT32F, width, height);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Drawn without multisampling instead.
      log::Warning("RenderTexture::Create, no multisampled image; drawing without");
      // Only the multisampled objects go: fbo_ is already complete, so Create still succeeds and
      // Bind falls back to it.
      glDeleteFramebuffers(1, &msFbo_);
      glDeleteRenderbuffers(1, &msColor_);
      glDeleteRenderbuffers(1, &msDepth_);
      msFbo_ = msColor_ = msDepth_ = 0;
    } else {
      glViewport(0, 0, width, height);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The clear below must reach the texture's own framebuffer, which also stays bound when Create
    // returns.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void RenderTexture::Resolve() const {
  if (!IsCreated() || !msFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // Only colour is copied, not depth, and both rectangles are the same size because a multisampled
  // source cannot be scaled.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Leaves the single-sampled framebuffer bound, so further multisampled drawing needs Bind again.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

bool RenderTexture::Bind() const {
  if (!IsCreated()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
  ++color_->version_;  // drawing follows: the image may change
  return true;
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
  if (!IsCreated()) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  rgba.resize(row * static_cast<size_t>(height_));
  // Reads the single-sampled image, so multisampled drawing shows up only after Resolve.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (topRowFirst_) return true;
  // GL gives its first row first, the bottom of the picture here.
  for (int y = 0; y < height_ / 2; ++y) {
    // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
    auto top = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
    auto bottom = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y));
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
  }
  return true;
}

}  // namespace zw
