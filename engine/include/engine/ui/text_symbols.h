#pragma once
// The symbols labels draw for ":<key>" and "!<key>" in markup (markup.h):
// small images the game gives at start-up, drawn in the label's current
// colour. A code nobody registered is shown as written.
//
//   ZW_REGISTER_TEXT_SYMBOL(star, '*', DrawStar);        // ":*" in a label
//   ZW_REGISTER_TEXT_SYMBOL_CODE(play, '!', '>', Play);  // "!>" in a label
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

// A symbol's code as a label item carries it: the key itself for ":<key>",
// kBangSymbol plus the key for "!<key>"; 0 for any other prefix.
constexpr uint32_t kBangSymbol = 0x100;
constexpr uint32_t SymbolCode(char prefix, char key) {
  const auto k = static_cast<uint32_t>(static_cast<unsigned char>(key));
  return prefix == ':' ? k : prefix == '!' ? kBangSymbol | k : 0;
}

// Adds or replaces the symbol ":<key>"; the key is a printable ASCII
// character other than a space. False (and nothing added) for another key
// or no rasteriser. Register before the first label draws: atlases keep what
// they have drawn.
bool AddTextSymbol(char key, SymbolRasteriser rasterise);
void RemoveTextSymbol(char key);
// The same for the prefix ':' or '!' (false for another prefix).
bool AddTextSymbol(char prefix, char key, SymbolRasteriser rasterise);
void RemoveTextSymbol(char prefix, char key);
// The rasteriser of a code (SymbolCode), or nullptr when none is registered.
SymbolRasteriser FindTextSymbol(uint32_t code);

}  // namespace zw

#define ZW_REGISTER_TEXT_SYMBOL(ID, KEY, RASTERISER) \
  static const bool zw_text_symbol_##ID [[maybe_unused]] = ::zw::AddTextSymbol(KEY, RASTERISER)
#define ZW_REGISTER_TEXT_SYMBOL_CODE(ID, PREFIX, KEY, RASTERISER) \
  static const bool zw_text_symbol_##ID [[maybe_unused]] = ::zw::AddTextSymbol(PREFIX, KEY, RASTERISER)
