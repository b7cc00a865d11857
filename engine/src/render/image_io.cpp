// The game's own picture files (read with stb_image) and the screenshots
// (written with stb_image_write). Pictures from the network never come here:
// image_decode.cpp decodes them.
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

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace zw
