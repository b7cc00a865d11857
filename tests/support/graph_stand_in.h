#pragma once
// A stand-in for the social network's Graph API over HTTPS on loopback: it
// knows a few access tokens, answers "/me" with the holder's id and name and
// "/me/friends" with their friends, and refuses every other token.
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace zw_test {

struct GraphPerson {
  std::string id;
  std::string name;
  std::vector<std::string> friendTokens;  // tokens of the people who are their friends
};

class GraphStandIn {
 public:
  GraphStandIn(const std::string& certPath, const std::string& keyPath) : server_(certPath, keyPath) {
    server_.server().Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
      Answer(req, res, false);
    });
    server_.server().Get("/me/friends", [this](const httplib::Request& req, httplib::Response& res) {
      Answer(req, res, true);
    });
  }
  void Add(const std::string& token, GraphPerson person) {
    std::lock_guard lock(mutex_);
    people_[token] = std::move(person);
  }
  bool Start() { return server_.Start(); }
  std::string Url() const { return server_.Url("localhost"); }
  int meCalls() const { return meCalls_; }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res, bool friends) {
    std::lock_guard lock(mutex_);
    const std::string auth = req.get_header_value("Authorization");
    auto it = auth.rfind("Bearer ", 0) == 0 ? people_.find(auth.substr(7)) : people_.end();
    if (it == people_.end()) {
      res.status = 401;
      res.set_content(R"({"error":{"message":"Invalid OAuth access token."}})", "application/json");
      return;
    }
    nlohmann::json out;
    if (!friends) {
      ++meCalls_;
      out = {{"id", it->second.id}, {"name", it->second.name}};
    } else {
      out["data"] = nlohmann::json::array();
      for (const std::string& t : it->second.friendTokens)
        if (auto f = people_.find(t); f != people_.end())
          out["data"].push_back({{"id", f->second.id}, {"name", f->second.name}});
    }
    res.set_content(out.dump(), "application/json");
  }

  LoopbackServer server_;
  std::mutex mutex_;
  std::map<std::string, GraphPerson> people_;
  int meCalls_ = 0;
};

}  // namespace zw_test
