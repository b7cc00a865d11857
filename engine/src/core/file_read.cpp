/*
 * Reads a regular file into a string under a byte limit and reports failures as a status with a
 * reason; out holds the whole content on success and is empty on failure.
 */
#include "engine/file_read.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace zw {

namespace {

// Uses a larger unit for exact multiples alone, so no limit is rounded: 65536 gives "64 KiB", 1536
// stays "1536 bytes".
std::string SizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

FileReadResult Failed(FileReadStatus status, const std::string& path, const std::string& reason, std::string& out) {
  out.clear();
  return {status, reason, path + ": " + reason};
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return Failed(FileReadStatus::Missing, path, "no such file", out);
  if (!fs::is_regular_file(st))
    return Failed(FileReadStatus::NotAFile, path, "not a regular file (a folder or a device)", out);
  const std::string tooLarge = "larger than the limit of " + SizeText(maxBytes);
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > maxBytes) return Failed(FileReadStatus::TooLarge, path, tooLarge, out);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return Failed(FileReadStatus::Unreadable, path, "cannot be read", out);
  out.clear();
  if (!ec) out.reserve(static_cast<size_t>(size));
  char buf[65536];
  while (true) {
    const size_t n = std::fread(buf, 1, sizeof buf, f.get());
    // The file may have grown since its size was taken, so the limit is checked again here. out
    // never exceeds maxBytes, so the subtraction cannot wrap: with a limit of 100000, a first full
    // buffer leaves 34464.
    if (n > maxBytes - out.size()) return Failed(FileReadStatus::TooLarge, path, tooLarge, out);
    out.append(buf, n);
    // A short read means the end or an error; ferror below tells which.
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) return Failed(FileReadStatus::Unreadable, path, "cannot be read", out);
  return {FileReadStatus::Ok, "", ""};
}

}  // namespace zw
