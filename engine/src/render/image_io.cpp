#include "render/image_io.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <climits>
#include <string_view>
#include <cstring>

#include "engine/render/image_decode.h"

namespace zw {

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    error = reason ? reason : "unreadable";
    return false;
  }
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

namespace {

// True when every Huffman table of a JPEG stream lists at most 256 codes.
// The decoder trusts that count and would write past its table for more,
// so such a file (never made by an encoder) is refused before decoding.
// Every DHT marker anywhere in the bytes is checked, as the decoder skips
// bytes it does not understand while it looks for markers.
bool JpegHuffmanTablesFit(const uint8_t* d, size_t n) {
  for (size_t i = 0; i + 3 < n; ++i) {
    if (d[i] != 0xff || d[i + 1] != 0xc4) continue;
    const size_t len = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
    const size_t end = std::min(n, i + 2 + len);
    // Tables: class and id, 16 counts, then that many symbols.
    for (size_t t = i + 4; t + 17 <= end;) {
      size_t codes = 0;
      for (size_t k = 0; k < 16; ++k) codes += d[t + 1 + k];
      if (codes > 256) return false;
      t += 17 + codes;
    }
  }
  return true;
}

// The decoder's reason for the last failure, never empty.
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? std::string("unreadable image (") + reason + ")" : "unreadable image";
}
}  // namespace

const char* SniffImageFormat(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data && size >= 8 && std::memcmp(data, kPng, 8) == 0) return "png";
  if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return "jpeg";
  return "";
}

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error, int maxSide) {
  out = {};
  if (size == 0 || !data) {
    error = "empty image";
    return false;
  }
  if (*SniffImageFormat(data, size) == '\0') {
    error = "not a PNG or JPEG image";
    return false;
  }
  if (size > static_cast<size_t>(INT_MAX)) {
    error = "image too large";
    return false;
  }
  if (std::string_view(SniffImageFormat(data, size)) == "jpeg" && !JpegHuffmanTablesFit(data, size)) {
    error = "unreadable image (bad Huffman table)";
    return false;
  }
  const int len = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    error = FailureReason();
    return false;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "image is " + std::to_string(w) + " x " + std::to_string(h) + ", over " + std::to_string(maxSide) +
            " pixels a side";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!pixels) {
    error = FailureReason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace zw
