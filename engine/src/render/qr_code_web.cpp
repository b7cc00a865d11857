#include "engine/render/qr_code.h"

namespace zw {

// The browser build draws no QR picture: on a phone the page to visit is
// opened in a new tab instead (Platform::OpenURL).
bool MakeQrImage(const std::string& text, int scale, QrImage& out) {
  out = {};
  return false;
}

}  // namespace zw
