#pragma once
// The backend client bound to one base URL: table handles, custom API calls
// and the login by access token. It holds the authenticated user after a
// login and sends its token on every later request. Every operation sends one
// request through the engine's network module and reports once, in a later
// frame, to a live requester (see engine/net/http.h); without the network
// module nothing is sent and nothing reports.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "online/azure_records.h"
#include "online/azure_reply.h"

namespace zw {
class Component;
}

class AzureTable;

struct AzureClientDef {
  std::string appUrl;  // base URL, no trailing slash
  std::string caFile;  // one more CA to trust; empty: the system store only
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
};

class AzureClient : public std::enable_shared_from_this<AzureClient> {
 public:
  explicit AzureClient(AzureClientDef def) : def_(std::move(def)) {}

  const std::string& appUrl() const { return def_.appUrl; }
  // The user of the last successful login, if any.
  const std::optional<AuthenticatedUser>& currentUser() const { return user_; }
  void SetCurrentUser(std::optional<AuthenticatedUser> user) { user_ = std::move(user); }

  // A handle of the named table (the same one for the same name).
  std::shared_ptr<AzureTable> GetTable(const std::string& name);

  // POSTs {"access_token": token} to appUrl/.auth/login/<provider>. On
  // success the client keeps the user; on failure it logs "Login error
  // message:" with the reply body and keeps the user it had.
  void LoginAsync(const std::string& provider, const std::string& accessToken, zw::Handle<zw::Component> requester,
                  std::function<void(const AzureReply<AuthenticatedUser>&)> done);

  // POSTs body (system fields cut) to appUrl/api/<name>.
  template <class Body, class Reply>
  void InvokeApiAsync(const std::string& name, const Body& body, zw::Handle<zw::Component> requester,
                      std::function<void(const AzureReply<Reply>&)> done);

  // The four headers; "X-ZUMO-AUTH" only with a user holding a token.
  std::vector<std::pair<std::string, std::string>> Headers() const;
  // Sends one request with the headers; done gets the raw reply.
  void Send(const std::string& method, const std::string& url, std::string body,
            zw::Handle<zw::Component> requester, std::function<void(const zw::net::HttpResponse&)> done) const;

 private:
  AzureClientDef def_;
  std::optional<AuthenticatedUser> user_;
  // Handed-out tables, weakly: a table keeps its client alive, not the reverse.
  std::vector<std::weak_ptr<AzureTable>> tables_;
};

std::string EncodeRecordBody(const nlohmann::ordered_json& record);

template <class Body, class Reply>
void AzureClient::InvokeApiAsync(const std::string& name, const Body& body, zw::Handle<zw::Component> requester,
                                 std::function<void(const AzureReply<Reply>&)> done) {
  Send("POST", def_.appUrl + "/api/" + name, EncodeRecordBody(ToJson(body)), requester,
       [done = std::move(done)](const zw::net::HttpResponse& http) { done(JudgeReply<Reply>(http)); });
}
