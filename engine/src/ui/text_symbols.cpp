/*
 * Keeps one process-wide table of rasterisers for symbols in text, indexed by a code made from a
 * prefix and a key. Adding, removing and finding all go through the same slot calculation, so an
 * unknown prefix or key is refused or finds nothing instead of reaching outside the table.
 */
#include "engine/ui/text_symbols.h"

#include <array>
#include <cstddef>

namespace zw {
namespace {

// One slot per printable ASCII character, for each of the two prefixes.
std::array<SymbolRasteriser, 2 * 128>& Table() {
  // Built on first use, so a call from another file's static initialiser already finds it ready.
  static std::array<SymbolRasteriser, 2 * 128> table{};
  return table;
}

bool ValidKey(uint32_t key) { return key > ' ' && key < 127; }

// The table slot of a code, or -1.
int Slot(uint32_t code) {
  // The low byte is the key and the rest the family: '+' (43) lands in slot 43 for family zero and
  // in 171 for kBangSymbol.
  const uint32_t key = code & 0xFF;
  const uint32_t family = code & ~uint32_t{0xFF};
  if (!ValidKey(key) || (family != 0 && family != kBangSymbol)) return -1;
  return static_cast<int>(family == 0 ? key : 128 + key);
}

}  // namespace

bool AddTextSymbol(char prefix, char key, SymbolRasteriser rasterise) {
  const int slot = (prefix == ':' || prefix == '!') ? Slot(SymbolCode(prefix, key)) : -1;
  if (slot < 0 || !rasterise) return false;
  Table()[static_cast<size_t>(slot)] = rasterise;
  return true;
}

void RemoveTextSymbol(char prefix, char key) {
  const int slot = (prefix == ':' || prefix == '!') ? Slot(SymbolCode(prefix, key)) : -1;
  if (slot >= 0) Table()[static_cast<size_t>(slot)] = nullptr;
}

bool AddTextSymbol(char key, SymbolRasteriser rasterise) { return AddTextSymbol(':', key, rasterise); }
void RemoveTextSymbol(char key) { RemoveTextSymbol(':', key); }

SymbolRasteriser FindTextSymbol(uint32_t code) {
  const int slot = Slot(code);
  return slot < 0 ? nullptr : Table()[static_cast<size_t>(slot)];
}

}  // namespace zw
