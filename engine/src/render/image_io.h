#pragma once
// Image files: PNG/JPEG/BMP/TGA reading and PNG writing (stb underneath).
#include <cstdint>
#include <string>
#include <vector>

namespace zw {

// Reads an image as RGBA, rows from the top; false with an error text.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);
// Writes RGBA pixels (rows from the top) as a PNG file.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace zw
