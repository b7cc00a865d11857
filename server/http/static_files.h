#pragma once
// The files of one folder served at "/" (the browser build of the game):
// "/" and folders answer their index.html, content types by extension
// (application/wasm included), a precompressed "NAME.gz" beside a file when
// the client accepts gzip. No request reaches outside the folder: ".." and
// dot-files, encoded slashes and NULs, and symbolic links that lead out are
// refused (404).
#include <string>

#include "server/http/message.h"

namespace zws::http {

class StaticFiles {
 public:
  // "" on success, else why the folder cannot be served.
  std::string Open(const std::string& folder);
  bool enabled() const { return !root_.empty(); }
  // Answers a GET for req.target when a file is there; false otherwise.
  bool Serve(const Request& req, Response& res) const;

  static const char* ContentType(const std::string& path);
  // Whether a request target may be served; relative is then its decoded
  // path inside the folder ("" for the folder itself).
  static bool SafeRelative(const std::string& target, std::string& relative);

 private:
  // The file's canonical path when it is a regular file inside the root.
  bool Inside(const std::string& candidate, std::string& resolved) const;
  std::string root_;  // canonical, no trailing slash
};

}  // namespace zws::http
