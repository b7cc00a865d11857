#pragma once
// The label symbols drawn as small vector images: a five-pointed filled star
// and a padlock, rasterised with 4x4 samples a pixel into coverage (0..255).
#include <cstdint>
#include <vector>

#include "engine/ui/markup.h"

namespace zw::symbols {

struct SymbolBitmap {
  int width = 0;
  int height = 0;
  int top = 0;       // height of the top row above the baseline
  int left = 0;      // offset from the pen
  float advance = 0;
  std::vector<uint8_t> alpha;  // width * height
};

// The symbol for a font of pixelSize pixels (the em size).
SymbolBitmap Rasterise(TextSymbol symbol, int pixelSize);

}  // namespace zw::symbols
