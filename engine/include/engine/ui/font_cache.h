#pragma once
// Fonts by file path and their glyph atlases by pixel size. A font file that
// cannot be loaded logs one error and gives atlases without glyphs, so text
// simply is not drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/glyph_atlas.h"

namespace zw {

struct FontLibrary;  // engine/src/ui/font_face.h

// The fonts installed with the game's dependencies (fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The atlas of a font at a pixel size (1..512), made on first use.
  std::shared_ptr<GlyphAtlas> Atlas(const std::string& fontPath, int pixelSize);
  // True when the font file loaded (loads it on first use).
  bool HasFont(const std::string& fontPath);

  // Drops atlases nobody holds that were not used in the last keepFrames frames.
  void Sweep(uint64_t frame, uint64_t keepFrames = 600);
  int atlasCount() const { return static_cast<int>(atlases_.size()); }

  static constexpr int kMaxPixelSize = 512;

 private:
  std::shared_ptr<FontFace> Face(const std::string& path);

  // Atlas keys ordered by path, then size; comparable with a view of a path.
  using AtlasKeyView = std::pair<std::string_view, int>;
  struct AtlasKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const std::string_view ap = a.first, bp = b.first;
      return ap != bp ? ap < bp : a.second < b.second;
    }
  };

  std::shared_ptr<FontLibrary> library_;
  bool libraryFailed_ = false;
  std::map<std::string, std::shared_ptr<FontFace>, std::less<>> faces_;  // null: failed to load
  std::map<std::pair<std::string, int>, std::shared_ptr<GlyphAtlas>, AtlasKeyLess> atlases_;
};

}  // namespace zw
