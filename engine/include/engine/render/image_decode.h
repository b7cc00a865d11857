#pragma once
// Decoding downloaded images: PNG and JPEG bytes in memory to RGBA pixels
// (rows from the top), ready for Texture::CreateFromRGBA. libpng and
// libjpeg-turbo decode them: both are made for untrusted input. The browser
// build has neither and refuses every such picture (image_decode_web.cpp).
//
// The size is read from the header before any pixel is decoded, and an image
// with a side over maxSide (or a zero side) is refused without decoding it,
// so one decode stays small and quick: a 512 x 512 JPEG decodes in a few
// milliseconds. Anything else (another format, truncated or corrupt data)
// fails with a short reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zw {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

inline constexpr int kMaxDecodedImageSide = 1024;

// The format a file's first bytes announce: "png", "jpeg", or "" for another.
const char* SniffImageFormat(const uint8_t* data, size_t size);
// Decodes into out; false with error set (out emptied) when it cannot.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                 int maxSide = kMaxDecodedImageSide);

}  // namespace zw
