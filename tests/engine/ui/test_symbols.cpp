// Symbols for the interface tests: the toolkit draws none of its own, so
// ":*" and ":#" are a filled square and a filled bar here.
#include <cstddef>

#include "engine/ui/text_symbols.h"

namespace {

zw::SymbolBitmap Filled(int pixelSize, float widthShare) {
  zw::SymbolBitmap b;
  b.width = static_cast<int>(static_cast<float>(pixelSize) * widthShare);
  b.height = static_cast<int>(static_cast<float>(pixelSize) * 0.8f);
  b.top = b.height;
  b.advance = static_cast<float>(pixelSize);
  b.alpha.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 255);
  return b;
}
zw::SymbolBitmap Square(int pixelSize) { return Filled(pixelSize, 0.8f); }
zw::SymbolBitmap Bar(int pixelSize) { return Filled(pixelSize, 0.5f); }

}  // namespace

ZW_REGISTER_TEXT_SYMBOL(test_square, '*', Square);
ZW_REGISTER_TEXT_SYMBOL(test_bar, '#', Bar);
ZW_REGISTER_TEXT_SYMBOL_CODE(test_play, '!', '>', Square);
