/*
 * Decodes one fuzz input as a picture with a limit of 256 and aborts when the outputs contradict
 * the returned success.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_decode.h"
#include "fuzz_entries.h"

namespace zw_fuzz {

int PictureDecode(const uint8_t* data, size_t size) {
  zw::DecodedImage image;
  std::string error;
  const bool ok = zw::DecodeImage(data, size, image, error, 256);
  // Success needs sides of 1 to 256 and four bytes per pixel, so 2 by 3 means 24 bytes; failure
  // needs a message and no pixels.
  const bool consistent = ok ? image.width > 0 && image.height > 0 && image.width <= 256 && image.height <= 256 &&
                                   image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4 &&
                                   error.empty()
                             : image.rgba.empty() && image.width == 0 && !error.empty();
  if (!consistent) {
    std::fprintf(stderr, "picture fuzz: the result does not match its success\n");
    std::abort();
  }
  return 0;
}

}  // namespace zw_fuzz
