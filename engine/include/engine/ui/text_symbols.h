#pragma once
// The symbols labels draw for ":<key>" in markup (markup.h): small images the
// game gives at start-up, drawn in the label's current colour. A key nobody
// registered is shown as written.
//
//   ZW_REGISTER_TEXT_SYMBOL(star, '*', DrawStar);   // ":*" in a label
#include <cstdint>
#include <vector>

namespace zw {

// A symbol's coverage image for a font of a given pixel size.
struct SymbolBitmap {
  int width = 0;
  int height = 0;
  int top = 0;       // height of the top row above the baseline
  int left = 0;      // offset from the pen
  float advance = 0;
  std::vector<uint8_t> alpha;  // width * height, 0..255
};
using SymbolRasteriser = SymbolBitmap (*)(int pixelSize);

// Adds or replaces the symbol ":<key>"; the key is a printable ASCII
// character other than a space. False (and nothing added) for another key
// or no rasteriser. Register before the first label draws: atlases keep what
// they have drawn.
bool AddTextSymbol(char key, SymbolRasteriser rasterise);
void RemoveTextSymbol(char key);
// The rasteriser of a key, or nullptr when none is registered.
SymbolRasteriser FindTextSymbol(uint32_t key);

}  // namespace zw

#define ZW_REGISTER_TEXT_SYMBOL(ID, KEY, RASTERISER) \
  static const bool zw_text_symbol_##ID [[maybe_unused]] = ::zw::AddTextSymbol(KEY, RASTERISER)
