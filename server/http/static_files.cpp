/*
 * Turns a GET request's target into a regular file under one root folder and fills in the answer's
 * headers and file name; the transport reads the bytes later. Open must succeed first, as Serve
 * refuses everything while root_ is empty. SafeRelative judges the text of the target, then Inside
 * judges where the path leads on disk. When Serve returns false the answer is untouched.
 */
#include "server/http/static_files.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace zws::http {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool AcceptsGzip(const std::string& acceptEncoding) {
  size_t start = 0;
  while (start < acceptEncoding.size()) {
    size_t end = acceptEncoding.find(',', start);
    if (end == std::string::npos) end = acceptEncoding.size();
    std::string part = acceptEncoding.substr(start, end - start);
    // A part of nothing but spaces gives npos here, which erases it whole and leaves an empty
    // coding that matches nothing.
    part.erase(0, part.find_first_not_of(' '));
    const size_t semi = part.find(';');
    std::string coding = part.substr(0, semi);
    while (!coding.empty() && coding.back() == ' ') coding.pop_back();
    // A weight of zero means refusal, however it is written: "q=0" and "q=0.000" have no digit
    // from 1 to 9 after them, while "q=0.5" does and is accepted.
    const bool refused = semi != std::string::npos && part.find("q=0", semi) != std::string::npos &&
                         part.find_first_of("123456789", part.find("q=0", semi) + 3) == std::string::npos;
    if ((coding == "gzip" || coding == "x-gzip") && !refused) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

const char* StaticFiles::ContentType(const std::string& path) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
      {".data", "application/octet-stream"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"}, {".svg", "image/svg+xml"}, {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"}, {".map", "application/json; charset=utf-8"},
      {".ogg", "audio/ogg"}, {".wav", "audio/wav"}, {".ttf", "font/ttf"}, {".woff2", "font/woff2"},
  };
  // The comparison minds case, so "A.PNG" gets the general type at the end.
  for (const auto& [ext, type] : kTypes)
    if (EndsWith(path, ext)) return type;
  return "application/octet-stream";
}

// relative is written only on success. "/" gives "", "/a/" gives "a/", and "/a//b" is refused for
// its empty segment.
bool StaticFiles::SafeRelative(const std::string& target, std::string& relative) {
  const std::string raw = target.substr(0, target.find('?'));
  if (raw.empty() || raw[0] != '/') return false;
  std::string decoded;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
        return false;
      c = static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      // An encoded slash or backslash would hide a segment from the checks below.
      if (c == '/' || c == '\\' || c == '%') return false;
      i += 2;
    }
    if (c == '\0' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    decoded += c;
  }
  // Every segment is a plain name: no "", ".", ".." or dot-file (apart from
  // the empty last one of a folder's address).
  size_t start = 1;
  // Runs on the decoded text, so "%2e%2e" is caught just like "..". A final slash puts start at
  // the end and stops the loop before an empty segment is seen.
  while (start < decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    if (end == start || decoded[start] == '.') return false;
    start = end + 1;
  }
  relative = decoded.substr(1);
  return true;
}

std::string StaticFiles::Open(const std::string& folder) {
  std::error_code ec;
  // canonical resolves links and needs an existing path. Inside compares resolved paths with this
  // one, so both must have the same form.
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec)) return "cannot serve " + folder + ": not a folder";
  root_ = root.string();
  return "";
}

bool StaticFiles::Inside(const std::string& candidate, std::string& resolved) const {
  std::error_code ec;
  const fs::path real = fs::canonical(candidate, ec);
  if (ec) return false;
  const std::string s = real.string();
  // A symbolic link may point anywhere: only what resolves under the root is served.
  if (s.size() <= root_.size() || s.compare(0, root_.size(), root_) != 0 || s[root_.size()] != '/') return false;
  if (!fs::is_regular_file(real, ec)) return false;
  resolved = s;
  return true;
}

bool StaticFiles::Serve(const Request& req, Response& res) const {
  if (root_.empty() || req.method != "GET") return false;
  std::string relative;
  // Takes the raw target, not req.path: once decoded, an encoded slash could no longer be told
  // from a real one.
  if (!SafeRelative(req.target, relative)) return false;
  std::string path = root_ + "/" + relative;
  std::error_code ec;
  if (relative.empty() || relative.back() == '/' || fs::is_directory(path, ec)) {
    if (!relative.empty() && relative.back() != '/') relative += '/';
    path = root_ + "/" + relative + "index.html";
  }
  std::string file;
  if (!Inside(path, file)) return false;
  res.status = 200;
  // Chosen before the compressed copy may replace file, as a name ending in ".gz" would get the
  // general type.
  res.set_header("Content-Type", ContentType(file));
  res.set_header("X-Content-Type-Options", "nosniff");
  // Pages of the game can use shared memory (threads in WebAssembly) only
  // when isolated from other origins.
  res.set_header("Cross-Origin-Opener-Policy", "same-origin");
  res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
  res.set_header("Cache-Control", "no-cache");
  // Sent with uncompressed answers too, so that a cache does not hand one form to a client that
  // needs the other.
  res.set_header("Vary", "Accept-Encoding");
  std::string gz;
  // The compressed copy passes Inside as well, since it may be a link leading out of the root.
  // Without one the plain file is served.
  if (AcceptsGzip(req.get_header_value("Accept-Encoding")) && Inside(file + ".gz", gz)) {
    res.set_header("Content-Encoding", "gzip");
    file = gz;
  }
  res.file = file;
  res.fileSize = fs::file_size(file, ec);
  return true;
}

}  // namespace zws::http
