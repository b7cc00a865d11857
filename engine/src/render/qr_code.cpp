/*
 * Turns text into a square RGBA image of a QR code, with each module drawn as a block of scale by
 * scale pixels inside a white border.
 */
#include "engine/render/qr_code.h"

#include <qrencode.h>

#include <algorithm>

namespace zw {

bool MakeQrImage(const std::string& text, int scale, QrImage& out) {
  out = {};
  if (text.empty() || scale <= 0) return false;
  QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
  if (!code) return false;
  constexpr int kQuiet = 4;
  out.modules = code->width;
  // The border is counted in modules on both sides: 21 modules at scale 3 give (21 + 8) * 3 = 87
  // pixels.
  out.side = (code->width + 2 * kQuiet) * scale;
  out.rgba.assign(static_cast<size_t>(out.side) * static_cast<size_t>(out.side) * 4, 255);
  for (int my = 0; my < code->width; ++my) {
    for (int mx = 0; mx < code->width; ++mx) {
      if (!(code->data[my * code->width + mx] & 1)) continue;  // the low bit: a dark module
      for (int py = 0; py < scale; ++py) {
        uint8_t* row = out.rgba.data() + (static_cast<size_t>((my + kQuiet) * scale + py) * out.side +
                                          static_cast<size_t>((mx + kQuiet) * scale)) * 4;
        // Only three bytes are cleared, so alpha keeps the 255 from the fill.
        for (int px = 0; px < scale; ++px) std::fill_n(row + px * 4, 3, uint8_t{0});
      }
    }
  }
  QRcode_free(code);
  return true;
}

}  // namespace zw
