// The browser build decodes no downloaded picture: the libraries made for
// untrusted input are not built for it, and the game's own loader is not
// safe against hostile files. Every picture from the network is refused with
// a reason, so the caller keeps its placeholder (an avatar stays blank).
#include "engine/render/image_decode.h"

namespace zw {

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error, int /*maxSide*/) {
  out = {};
  if (size == 0 || !data) {
    error = "empty image";
    return false;
  }
  error = *SniffImageFormat(data, size) ? "pictures from the network are not decoded in the browser build"
                                        : "not a PNG or JPEG image";
  return false;
}

}  // namespace zw
