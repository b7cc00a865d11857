#pragma once
// FreeType behind the glyph atlases: the library and one loaded face. Atlases
// of several pixel sizes share a face and set its size before each use.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace zw {

struct FontLibrary {
  FT_Library library = nullptr;
  ~FontLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

struct FontFace {
  std::shared_ptr<FontLibrary> library;  // outlives the face
  FT_Face face = nullptr;
  std::string path;
  int currentSize = 0;
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
  void SetPixelSize(int size) {
    if (currentSize == size) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    currentSize = size;
  }
};

}  // namespace zw
