#pragma once
// An off-screen image a camera can draw into (colour plus depth). Its colour
// image is an ordinary Texture, so overlay quads and materials can show it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace zw {

struct RenderTextureDef {
  // Stored the way a window stores its picture: top row first (and, on
  // desktop GL, in the window's blue-green-red byte order), so that showing
  // it in a window or copying it to an image in the same layout is a plain
  // copy of memory instead of a drawing pass. Cameras drawing into it turn
  // their picture over to match; reading its pixels gives the same image
  // either way.
  bool windowLayout = false;
  // Above 1: drawn with this many samples a pixel (multisampling) into an
  // image of its own, which Resolve() averages into the colour image.
  int samples = 0;
};

class RenderTexture {
 public:
  RenderTexture() = default;
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  // Makes (or remakes) the image; false without a drawing context or with a
  // size outside 1..8192.
  bool Create(int width, int height, const RenderTextureDef& def = {});
  void Release();
  bool IsCreated() const;

  int width() const { return width_; }
  int height() const { return height_; }
  // True when made with windowLayout: GL's first row is the top of the picture.
  bool topRowFirst() const { return topRowFirst_; }
  // The colour image (empty before Create).
  std::shared_ptr<const Texture> texture() const { return color_; }
  // Copies the image into rgba (width * height * 4 bytes, rows from the top).
  bool ReadPixels(std::vector<uint8_t>& rgba) const;

  // Renderer side: binds the image as the drawing target (the colour
  // image's version changes; with samples, the multisampled image).
  bool Bind() const;
  // The framebuffer of the colour image (after Resolve when multisampled).
  unsigned framebuffer() const { return IsCreated() ? fbo_ : 0; }
  int samples() const { return msFbo_ ? samples_ : 0; }
  // Averages the multisampled image into the colour image; nothing without samples.
  void Resolve() const;

 private:
  std::shared_ptr<Texture> color_;
  unsigned fbo_ = 0;
  unsigned depth_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int samples_ = 0;
  uint64_t context_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool topRowFirst_ = false;
};

}  // namespace zw
