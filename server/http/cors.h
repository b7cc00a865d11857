#pragma once
// Cross-origin answers for the API routes, for the listed origins only (the
// game served from another site, as the browser build may be): the
// Access-Control-Allow-* headers on answers to those origins and the answer
// to their preflight (OPTIONS). Other origins get no such header, so browsers
// keep their pages from reading the answers.
#include <string>
#include <vector>

#include "server/http/message.h"

namespace zws::http {

class Cors {
 public:
  explicit Cors(std::vector<std::string> origins) : origins_(std::move(origins)) {}
  bool enabled() const { return !origins_.empty(); }
  // True when req is a preflight, answered in res.
  bool Preflight(const Request& req, Response& res) const;
  // Adds the headers an answer to req needs.
  void Decorate(const Request& req, Response& res) const;

 private:
  bool Allowed(const std::string& origin) const;
  std::vector<std::string> origins_;
};

// The origin as the Origin header writes it (scheme://host[:port], lower
// case, no path), or "" when text is not one.
std::string NormalOrigin(const std::string& text);

}  // namespace zws::http
