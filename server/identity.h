#pragma once
// The identity service: the Graph requests the game and the server make,
// answered from the server's own accounts ("/me", first names, friends,
// invitable friends, pictures, the device login and its polling). Every
// answer is a status, a body and its type; failures are Graph error objects.
// Thread-safe: request threads call it at once.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts.h"
#include "server/device_flow.h"
#include "server/graph.h"
#include "server/rate_limit.h"

namespace zws {

struct IdentityConfig {
  std::string appId, clientToken;  // both empty: any "ID|TOKEN" app token is taken
  int64_t tokenLifetimeSeconds = 60 * 24 * 3600;
  std::string publicUrl;  // empty: the address the request came to
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  int requestsPerMinute = 600;      // per access token
  int deviceLoginsPerMinute = 30;   // new device codes per client address
};

struct GraphRequest {
  std::string method;  // GET, POST, DELETE
  std::string path;    // after the version: "/me", "/104729318476254/picture", "/device/login"
  std::multimap<std::string, std::string> params;  // query and form body, decoded
  std::string bearer;         // from "Authorization: Bearer ..."
  std::string requestBase;    // "https://host:port" as the client reached the server
  std::string clientAddress;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
};

class Identity : public LocalGraph {
 public:
  Identity(Accounts& accounts, DeviceFlow& flow, IdentityConfig config);
  HttpReply Handle(const GraphRequest& req);

  // The server's own token checks (no HTTP).
  std::optional<GraphUser> Me(const std::string& accessToken, std::string& error) override;
  std::optional<std::vector<GraphUser>> Friends(const std::string& accessToken, std::string& error) override;

  static HttpReply GraphError(int status, int code, const std::string& message, int subcode = 0,
                              const std::string& userTitle = "", const std::string& userMessage = "");
  std::string BaseUrl(const GraphRequest& req) const;

 private:
  // The holder of the request's token, or the error to answer.
  std::optional<Account> Holder(const GraphRequest& req, HttpReply& error);
  HttpReply Profile(const GraphRequest& req, const Account& who);
  HttpReply FriendList(const GraphRequest& req, const Account& who, bool invitable);
  HttpReply Picture(const GraphRequest& req, const std::string& id);
  HttpReply DeviceLogin(const GraphRequest& req);
  HttpReply DeviceStatus(const GraphRequest& req);
  bool AppTokenOk(const GraphRequest& req) const;

  Accounts& accounts_;
  DeviceFlow& flow_;
  IdentityConfig config_;
  RateLimit requests_;
  RateLimit deviceLogins_;
};

}  // namespace zws
