/*
 * Keeps one RGBA8 image as a GL texture tied to the context that was current when it was made.
 * Creation, from pixels or from a file, first drops the old texture; updates then overwrite texels
 * in place and need that same context current. Each upload raises version_ and rebuilds the
 * mipmaps if the texture was made with them.
 */
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/alloc_count.h"
#include "engine/log.h"
#include "render/gl_context.h"
#include "render/image_io.h"

namespace zw {
namespace {
constexpr int kMaxSize = 16384;
}

Texture::~Texture() { Release(); }

bool Texture::IsCreated() const { return id_ != 0 && context_ != 0 && context_ == gl::CurrentContext(); }

void Texture::Release() {
  // Under another context the id is only forgotten, since the same number there may name a
  // different texture.
  if (IsCreated()) glDeleteTextures(1, &id_);
  id_ = 0;
  context_ = 0;
}

bool Texture::CreateFromRGBA(int width, int height, const uint8_t* rgba, const TextureDef& def) {
  Release();
  flippedY_ = false;
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
    log::Warning("Texture::CreateFromRGBA, bad size " + std::to_string(width) + "x" + std::to_string(height));
    width_ = height_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  // The new width and height are already stored here, so they stay set even though no texture is
  // made without a context.
  if (gl::CurrentContext() == 0) return false;
  alloc::DriverScope driverWork;  // uploads can come from outside the renderer's frame (the interface's glyphs)
  glGenTextures(1, &id_);
  context_ = gl::CurrentContext();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A null rgba reserves the storage with undefined texels, which UpdateRegion can fill later.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  ++version_;
  const GLint filter = def.linearFilter ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = def.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Mipmaps matter only when shrinking; the magnifying filter accepts just GL_LINEAR or
  // GL_NEAREST.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  def.mipmaps ? (def.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  mipmaps_ = def.mipmaps;
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

bool Texture::Update(const uint8_t* rgba) { return UpdateRegion(0, 0, width_, height_, rgba); }

bool Texture::UpdateRegion(int x, int y, int w, int h, const uint8_t* rgba) {
  if (!IsCreated() || !rgba) return false;
  // In an image 256 wide, x = 200 with w = 56 still fits and w = 57 is refused.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) {
    log::Warning("Texture::UpdateRegion, the rectangle leaves the image");
    return false;
  }
  alloc::DriverScope driverWork;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  ++version_;
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

bool Texture::LoadFile(const std::string& path, const TextureDef& def) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  if (!ReadImageFile(path, pixels, w, h, error)) {
    log::Warning("Texture::LoadFile, cannot read '" + path + "': " + error);
    // CreateFromRGBA is not reached on this path, so the old image is dropped here.
    Release();
    width_ = height_ = 0;
    return false;
  }
  return CreateFromRGBA(w, h, pixels.data(), def);
}

}  // namespace zw
