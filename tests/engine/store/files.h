/*
 * Writes and reads whole files in binary mode, so the bytes come back unchanged; writing replaces
 * what the file held.
 */
#pragma once
// Whole-file reads and writes for the store tests.
#include <fstream>
#include <iterator>
#include <string>

namespace zw::test {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zw::test
