/*
 * Shares font faces by path and glyph atlases by path and pixel size. Atlas() gets its face from
 * Face(), which starts FreeType on first need, and Sweep() drops atlases that nobody else holds
 * and that have been idle long enough.
 */
#include "engine/ui/font_cache.h"

#include <algorithm>

#include "engine/log.h"
#include "ui/font_face.h"

namespace zw {

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

std::shared_ptr<FontFace> FontCache::Face(const std::string& path) {
  // A stored null is a hit too: a font that failed is not tried again.
  if (auto it = faces_.find(path); it != faces_.end()) return it->second;
  std::shared_ptr<FontFace> face;
  if (!library_ && !libraryFailed_) {
    auto lib = std::make_shared<FontLibrary>();
    if (FT_Init_FreeType(&lib->library) != 0) {
      lib->library = nullptr;
      libraryFailed_ = true;
      log::Error("FontCache: FreeType could not start; text is not drawn");
    } else {
      library_ = std::move(lib);
    }
  }
  if (library_) {
    auto f = std::make_shared<FontFace>();
    // The face shares ownership of the library, since FreeType must not shut down before its faces
    // are released.
    f->library = library_;
    f->path = path;
    const FT_Error err = FT_New_Face(library_->library, path.c_str(), 0, &f->face);
    if (err != 0) {
      f->face = nullptr;
      log::Error("FontCache: cannot load the font '" + path + "' (FreeType error " + std::to_string(err) +
                 "); its text is not drawn");
    } else {
      FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
      face = std::move(f);
    }
  }
  faces_.emplace(path, face);  // a failure is remembered, so it is logged once
  return face;
}

bool FontCache::HasFont(const std::string& fontPath) { return Face(fontPath) != nullptr; }

std::shared_ptr<GlyphAtlas> FontCache::Atlas(const std::string& fontPath, int pixelSize) {
  // Clamped before the look-up, so sizes 0 and 1 share one entry.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // Looked up by a view of the path: a lookup copies nothing.
  if (auto it = atlases_.find(AtlasKeyView{fontPath, pixelSize}); it != atlases_.end()) return it->second;
  // A null face still gives a usable atlas, with estimated metrics and symbols but no glyphs.
  auto atlas = std::make_shared<GlyphAtlas>(Face(fontPath), pixelSize);
  atlases_.emplace(std::make_pair(fontPath, pixelSize), atlas);
  return atlas;
}

void FontCache::Sweep(uint64_t frame, uint64_t keepFrames) {
  std::erase_if(atlases_, [&](const auto& entry) {
    const auto& atlas = entry.second;
    // A count of 1 means only the cache holds it. Last used at frame 100 with keepFrames 60, it
    // goes at frame 161. Adding on the right avoids an unsigned subtraction that could wrap.
    return atlas.use_count() == 1 && frame > atlas->lastUse() + keepFrames;
  });
}

}  // namespace zw
