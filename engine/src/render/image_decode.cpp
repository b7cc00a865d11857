// Downloaded pictures are decoded with libpng and libjpeg-turbo, libraries
// written and fuzzed for untrusted input; the game's own files go through
// image_io.cpp. Each decoder reads the header first, the size is checked,
// and only then are the pixels decoded into a buffer of exactly that size.
#include "engine/render/image_decode.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

namespace zw {

namespace {

// True when every chunk of a PNG stream fits in the bytes there are: a short
// file that claims a huge chunk is refused before the decoder sizes a buffer
// by it.
bool PngChunksFit(const uint8_t* d, size_t n) {
  size_t i = 8;  // after the signature
  while (i + 8 <= n) {
    const size_t len = (static_cast<size_t>(d[i]) << 24) | (static_cast<size_t>(d[i + 1]) << 16) |
                       (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
    if (len > n - i - 8) return false;  // data and CRC must follow
    if (std::memcmp(d + i + 4, "IEND", 4) == 0) return true;
    i += 12 + len;
  }
  return true;
}

std::string SideError(int w, int h, int maxSide) {
  return "image is " + std::to_string(w) + " x " + std::to_string(h) + ", over " + std::to_string(maxSide) +
         " pixels a side";
}

std::string Reason(const char* what) {
  return what && *what ? std::string("unreadable image (") + what + ")" : "unreadable image";
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error, int maxSide) {
  if (!PngChunksFit(data, size)) {
    error = "unreadable image (a chunk runs past the end)";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The simplified API keeps libpng's error jumps inside libpng.
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = Reason(image.message);
    png_image_free(&image);
    return false;
  }
  const png_uint_32 w = image.width, h = image.height;
  if (w == 0 || h == 0 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide)) {
    error = SideError(static_cast<int>(std::min<png_uint_32>(w, INT_MAX)),
                      static_cast<int>(std::min<png_uint_32>(h, INT_MAX)), maxSide);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = Reason(image.message);
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba = std::move(pixels);
  return true;
}

struct TjCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error, int maxSide) {
  if (size > ULONG_MAX) {
    error = "image too large";
    return false;
  }
  std::unique_ptr<void, TjCloser> tj(tjInitDecompress());
  if (!tj) {
    error = Reason(tjGetErrorStr2(nullptr));
    return false;
  }
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(size), &w, &h, &subsampling, &colorspace) != 0) {
    error = Reason(tjGetErrorStr2(tj.get()));
    return false;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = SideError(w, h, maxSide);
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // A progressive file may hold thousands of tiny scans that take seconds to
  // decode; more than libjpeg-turbo's limit (500) is refused.
  if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), pixels.data(), w, w * 4, h, TJPF_RGBA,
                    TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0) {
    error = Reason(tjGetErrorStr2(tj.get()));
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error, int maxSide) {
  out = {};
  error.clear();
  if (size == 0 || !data) {
    error = "empty image";
    return false;
  }
  const std::string_view format = SniffImageFormat(data, size);
  if (format.empty()) {
    error = "not a PNG or JPEG image";
    return false;
  }
  DecodedImage decoded;
  const bool ok = format == "png" ? DecodePng(data, size, decoded, error, maxSide)
                                  : DecodeJpeg(data, size, decoded, error, maxSide);
  if (!ok) {
    if (error.empty()) error = "unreadable image";
    return false;
  }
  out = std::move(decoded);
  return true;
}

}  // namespace zw
