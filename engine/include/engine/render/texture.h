#pragma once
// A 2D image on the GPU (RGBA, 8 bits a channel). Textures are made from
// pixels in memory or from image files, and used by materials and overlay
// quads. Without a drawing context (no GPU, or before the renderer exists)
// creation fails and IsCreated() stays false; width() and height() are still
// set so that layout code works the same.
//
// The render module holds the stb_image and stb_image_write implementations;
// other modules include the stb headers without defining them.
#include <cstdint>
#include <string>

namespace zw {

struct TextureDef {
  bool linearFilter = true;  // false: nearest (pixel art, glyph atlases at 1:1)
  bool repeat = false;       // false: clamp to the edge
  bool mipmaps = false;      // smoother when shown small (materials)
};

class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Uploads width * height RGBA pixels, rows from the top of the image.
  // rgba may be null for an image of transparent black.
  bool CreateFromRGBA(int width, int height, const uint8_t* rgba, const TextureDef& def = {});
  // Replaces every pixel (same size as created).
  bool Update(const uint8_t* rgba);
  // Replaces a rectangle (x, y from the top-left) with w * h RGBA pixels.
  bool UpdateRegion(int x, int y, int w, int h, const uint8_t* rgba);
  // Loads a PNG, JPEG, BMP or TGA file; false (with a warning) when it cannot.
  bool LoadFile(const std::string& path, const TextureDef& def = {});
  void Release();

  bool IsCreated() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // The GL texture name (0 when not created).
  unsigned glId() const { return IsCreated() ? id_ : 0; }
  // True for images rendered by a camera, whose first stored row is the bottom.
  bool flippedY() const { return flippedY_; }

 private:
  friend class RenderTexture;
  unsigned id_ = 0;
  uint64_t context_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool flippedY_ = false;
  bool mipmaps_ = false;
};

}  // namespace zw
