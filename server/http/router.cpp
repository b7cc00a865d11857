/*
 * Keeps routes in the order they were added and runs the first whose method and whole-path pattern
 * both fit.
 */
#include "server/http/router.h"

namespace zws::http {

void Router::Add(const std::string& method, const std::string& pattern, Handler h) {
  routes_.push_back({method, std::regex(pattern), std::move(h)});
}

bool Router::Dispatch(Request& req, Response& res) const {
  for (const Route& r : routes_) {
    if (r.method != req.method) continue;
    std::smatch m;
    if (!std::regex_match(req.path, m, r.pattern)) continue;
    // The groups are copied out as strings, with an empty one for a group that took no part.
    req.matches.assign(m.begin(), m.end());
    r.handler(req, res);
    return true;
  }
  return false;
}

bool Router::Knows(const std::string& path) const {
  for (const Route& r : routes_)
    if (std::regex_match(path, r.pattern)) return true;
  return false;
}

}  // namespace zws::http
