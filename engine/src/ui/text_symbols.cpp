#include "engine/ui/text_symbols.h"

#include <array>

namespace zw {
namespace {

// One slot per printable ASCII character.
std::array<SymbolRasteriser, 128>& Table() {
  static std::array<SymbolRasteriser, 128> table{};
  return table;
}

bool ValidKey(uint32_t key) { return key > ' ' && key < 127; }

}  // namespace

bool AddTextSymbol(char key, SymbolRasteriser rasterise) {
  const auto k = static_cast<uint32_t>(static_cast<unsigned char>(key));
  if (!ValidKey(k) || !rasterise) return false;
  Table()[k] = rasterise;
  return true;
}

void RemoveTextSymbol(char key) {
  const auto k = static_cast<uint32_t>(static_cast<unsigned char>(key));
  if (ValidKey(k)) Table()[k] = nullptr;
}

SymbolRasteriser FindTextSymbol(uint32_t key) { return ValidKey(key) ? Table()[key] : nullptr; }

}  // namespace zw
