// The format a picture's first bytes announce, shared by every platform's
// decoder.
#include "engine/render/image_decode.h"

#include <cstring>

namespace zw {

const char* SniffImageFormat(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data && size >= 8 && std::memcmp(data, kPng, 8) == 0) return "png";
  if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return "jpeg";
  return "";
}

}  // namespace zw
