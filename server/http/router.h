#pragma once
// Routes by method and a regular expression matched against the whole
// decoded path; the pattern's groups land in Request::matches.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/http/message.h"

namespace zws::http {

using Handler = std::function<void(const Request&, Response&)>;

class Router {
 public:
  void Get(const std::string& pattern, Handler h) { Add("GET", pattern, std::move(h)); }
  void Post(const std::string& pattern, Handler h) { Add("POST", pattern, std::move(h)); }
  void Delete(const std::string& pattern, Handler h) { Add("DELETE", pattern, std::move(h)); }
  void Add(const std::string& method, const std::string& pattern, Handler h);

  // Runs the route for req; false when none matches its method and path.
  bool Dispatch(Request& req, Response& res) const;
  // True when some route (of any method) matches the path.
  bool Knows(const std::string& path) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace zws::http
