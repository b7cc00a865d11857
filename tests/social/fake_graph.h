/*
 * Answers HTTPS requests from state the test sets up: people keyed by access token, a friends
 * body, a device-login reply and a queue of poll answers. The constructor registers one handler
 * per route, and each handler records the request before it replies, so a test can drive the
 * client and then read back what was sent. Handlers run on the server's threads while the test
 * calls the setters and queries, so one mutex guards the state they share.
 */
#pragma once
// A small Graph API over HTTPS on loopback for the social tests: "/me", first
// names, invitable friends, pictures (behind a redirect), the device login
// and its status polls with answers the test queues. Every request's path
// and query is recorded.
#include <httplib.h>

#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace social_test {

struct FakePerson {
  std::string id;
  std::string name;
};

// A polling answer: status and body.
struct FakeAnswer {
  int status;
  std::string body;
};

inline std::string GraphErrorBody(int subcode, const std::string& message) {
  return nlohmann::json{{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 31},
                                   {"error_subcode", subcode}}}}
      .dump();
}

class FakeGraph {
 public:
  FakeGraph(const std::string& certPath, const std::string& keyPath, std::string png)
      : server_(certPath, keyPath), png_(std::move(png)) {
    auto& s = server_.server();
    s.Get("/v2.10/me", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      auto it = people_.find(req.get_param_value("access_token"));
      if (it == people_.end()) {
        res.status = 401;
        res.set_content(GraphErrorBody(0, "Invalid OAuth access token."), "application/json");
        return;
      }
      res.set_content(nlohmann::json{{"id", it->second.id}, {"name", it->second.name}}.dump(), "application/json");
    });
    s.Get("/v2.10/me/invitable_friends", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      res.set_content(invitable_, "application/json");
    });
    // Routes are tried in the order they are registered. This pattern also matches "/v2.10/me", so
    // it has to come after that route, or a profile request would be looked up as the id "me".
    s.Get(R"(/v2.10/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      for (const auto& [token, p] : people_)
        if (p.id == req.matches[1].str()) {
          // The first name is the text before the first space: "Alice Liddell" gives "Alice".
          // Without a space, find returns npos and substr keeps the whole name.
          res.set_content(nlohmann::json{{"id", p.id}, {"first_name", p.name.substr(0, p.name.find(' '))}}.dump(),
                          "application/json");
          return;
        }
      res.status = 404;
      res.set_content(GraphErrorBody(0, "Unknown id"), "application/json");
    });
    s.Get(R"(/([^/]+)/picture)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // Only the recording needs the lock; the redirect is built from the request alone. The
        // client's follow-up arrives as a request of its own under "/img/".
        std::lock_guard lock(mutex_);
        Record(req);
      }
      res.set_redirect("/img/" + req.matches[1].str() + ".png");
    });
    s.Get(R"(/img/(.+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      res.set_content(png_, "image/png");
    });
    // A logout: the token is known no more.
    s.Delete("/v2.10/me/permissions", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      // erase returns the number of entries removed, so a second logout with the same token gets
      // 401, as does a later "/v2.10/me".
      const bool known = people_.erase(req.get_param_value("access_token")) > 0;
      res.status = known ? 200 : 401;
      res.set_content(known ? R"({"success":true})" : GraphErrorBody(0, "Invalid OAuth access token."),
                      "application/json");
    });
    s.Post("/v2.10/device/login", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      res.status = deviceLoginStatus_;
      // The success body stays empty until SetDeviceLogin has built it.
      res.set_content(deviceLoginStatus_ == 200 ? deviceLoginBody_ : GraphErrorBody(0, "Invalid application"),
                      "application/json");
    });
    s.Post("/v2.10/device/login_status", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      Record(req);
      // With nothing queued, a poll is told "pending", so a login keeps waiting until the test
      // queues an answer. The front is copied before it is popped.
      FakeAnswer a = pollAnswers_.empty() ? FakeAnswer{400, GraphErrorBody(1349174, "pending")} : pollAnswers_.front();
      if (!pollAnswers_.empty()) pollAnswers_.pop_front();
      res.status = a.status;
      res.set_content(a.body, "application/json");
    });
  }

  bool Start() { return server_.Start(); }
  std::string Url() const { return server_.Url("localhost"); }

  void AddPerson(const std::string& token, FakePerson p) {
    std::lock_guard lock(mutex_);
    people_[token] = std::move(p);
  }
  void SetInvitable(std::string body) {
    std::lock_guard lock(mutex_);
    invitable_ = std::move(body);
  }
  void SetDeviceLogin(int status, int expiresIn = 300, int interval = 5) {
    std::lock_guard lock(mutex_);
    deviceLoginStatus_ = status;
    // The code holds "&" and "=" on purpose: sent back unencoded it would split into two
    // parameters, while a correct client sends DEV-CODE%26x%3D1. Url() does not take the mutex, so
    // calling it under the lock cannot deadlock.
    deviceLoginBody_ = nlohmann::json{{"code", "DEV-CODE&x=1"}, {"user_code", "WXYZ-1234"},
                                      {"verification_uri", Url() + "/device"}, {"expires_in", expiresIn},
                                      {"interval", interval}}
                           .dump();
  }
  void QueuePoll(FakeAnswer a) {
    std::lock_guard lock(mutex_);
    pollAnswers_.push_back(std::move(a));
  }
  // Requests whose path starts with prefix, as "path?query".
  std::vector<std::string> Requests(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // A prefix also takes in longer paths: "/v2.10/me" counts "/v2.10/me/permissions" too.
    for (const std::string& r : requests_)
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
  // The raw query of the last request to path.
  std::string LastQuery(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Searches from the newest request back. The path must end at "?" or at the end of the target,
    // so "/v2.10/device/login" does not pick up a "login_status" poll.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
      if (it->rfind(path + "?", 0) == 0 || *it == path) {
        const size_t q = it->find('?');
        return q == std::string::npos ? "" : it->substr(q + 1);
      }
    return "";
  }

 private:
  // The caller must hold the mutex already, as locking it again here would deadlock. The target is
  // kept as sent, so tests can check the percent-encoding.
  void Record(const httplib::Request& req) { requests_.push_back(req.target); }

  zw_test::LoopbackServer server_;
  std::string png_;
  std::mutex mutex_;
  std::map<std::string, FakePerson> people_;
  std::string invitable_ = R"({"data":[]})";
  int deviceLoginStatus_ = 200;
  std::string deviceLoginBody_;
  std::deque<FakeAnswer> pollAnswers_;
  std::vector<std::string> requests_;
};

}  // namespace social_test
