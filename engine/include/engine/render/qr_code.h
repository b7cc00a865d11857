#pragma once
// QR codes as images: a text (an address, say) encoded at error-correction
// level M, drawn black on white with the four-module quiet zone around it,
// each module scale x scale pixels. The picture is RGBA, rows from the top,
// for Texture::CreateFromRGBA (with linearFilter false, so it stays crisp).
#include <cstdint>
#include <string>
#include <vector>

namespace zw {

struct QrImage {
  int modules = 0;  // modules a side, quiet zone excluded
  int side = 0;     // pixels a side
  std::vector<uint8_t> rgba;
};

// False (with out emptied) when the text is empty or too long for a QR code.
bool MakeQrImage(const std::string& text, int scale, QrImage& out);

}  // namespace zw
