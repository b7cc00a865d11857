/*
 * Answers browsers' cross-origin checks for the API. Preflight replies in full to an OPTIONS
 * probe, and Decorate adds the origin headers to other responses. Both rely on Allowed, which
 * compares the normalised origin with the configured list.
 */
#include "server/http/cors.h"

#include <algorithm>
#include <cctype>

namespace zws::http {
namespace {

// Request headers the game's API calls send.
constexpr const char* kAllowedHeaders = "Accept, Authorization, Content-Type, X-ZUMO-AUTH, ZUMO-API-VERSION";

}  // namespace

std::string NormalOrigin(const std::string& text) {
  std::string o = text;
  std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t scheme = o.find("://");
  if (scheme == std::string::npos || (o.compare(0, scheme, "http") != 0 && o.compare(0, scheme, "https") != 0))
    return "";
  const std::string host = o.substr(scheme + 3);
  if (host.empty()) return "";
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
      return "";
  return o;
}

bool Cors::Allowed(const std::string& origin) const {
  // Entries of origins_ have to be in NormalOrigin's form, since only the request's side is
  // normalised here.
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), NormalOrigin(origin)) != origins_.end();
}

bool Cors::Preflight(const Request& req, Response& res) const {
  // False leaves the response untouched for normal handling; true means it is complete, refusals
  // included.
  if (req.method != "OPTIONS" || !req.has_header("Access-Control-Request-Method")) return false;
  const std::string origin = req.get_header_value("Origin");
  if (!Allowed(origin)) {
    res.status = 403;
    res.set_content("{\"error\":\"this origin may not call the API\"}", "application/json; charset=utf-8");
    return true;
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Allow-Methods", "GET, POST, DELETE");
  res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
  res.set_header("Access-Control-Max-Age", "600");
  res.set_header("Vary", "Origin");
  return true;
}

void Cors::Decorate(const Request& req, Response& res) const {
  // A preflight's answer carries its own; a browser refuses an answer that
  // names the origin twice.
  if (res.has_header("Access-Control-Allow-Origin")) return;
  const std::string origin = req.get_header_value("Origin");
  // Set before the check, so a cache does not reuse a refused origin's answer for an allowed one.
  res.set_header("Vary", "Origin");
  if (!Allowed(origin)) return;
  res.set_header("Access-Control-Allow-Origin", origin);
}

}  // namespace zws::http
