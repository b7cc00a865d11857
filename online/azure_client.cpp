/*
 * Table requests, API calls and the login all go through Send, which adds the headers of the held
 * user and the connection settings and hands the request to the engine's network module.
 * LoginAsync takes the user away only while its own request is built, and a successful reply
 * stores the new one for later requests. The client must be owned by a shared_ptr, because tables
 * and login replies refer back to it.
 */
#include "online/azure_client.h"

#include <algorithm>
#include <cctype>

#include "engine/component.h"
#include "engine/log.h"
#include "online/azure_table.h"
#include "online/body_encoding.h"

std::string EncodeRecordBody(const nlohmann::ordered_json& record) { return EncodeBody(record); }

std::shared_ptr<AzureTable> AzureClient::GetTable(const std::string& name) {
  // Dead entries go first, so the list does not grow with each table that was dropped.
  std::erase_if(tables_, [](const std::weak_ptr<AzureTable>& t) { return t.expired(); });
  for (const auto& weak : tables_)
    if (auto t = weak.lock(); t && t->name() == name) return t;
  auto table = std::make_shared<AzureTable>(shared_from_this(), name);
  tables_.push_back(table);
  return table;
}

std::vector<std::pair<std::string, std::string>> AzureClient::Headers() const {
  std::vector<std::pair<std::string, std::string>> h = {
      {"ZUMO-API-VERSION", "2.0.0"},
      {"Accept", "application/json"},
      {"Content-Type", "application/json; charset=utf-8"},
  };
  if (user_ && !user_->authenticationToken.empty()) h.emplace_back("X-ZUMO-AUTH", user_->authenticationToken);
  return h;
}

void AzureClient::Send(const std::string& method, const std::string& url, std::string body,
                       zw::Handle<zw::Component> requester,
                       std::function<void(const zw::net::HttpResponse&)> done) const {
  zw::net::Http* http = zw::net::Http::Current();
  // done is not called on this path, so a caller must not count on a reply.
  if (!http) {
    zw::log::Warning("AzureClient::Send, no network module; not sending " + method + " " + url);
    return;
  }
  http->Send(requester,
             {.method = method,
              .url = url,
              .headers = Headers(),
              .body = std::move(body),
              .caFile = def_.caFile,
              .connectTimeoutMs = def_.connectTimeoutMs,
              .totalTimeoutMs = def_.totalTimeoutMs},
             std::move(done));
}

void AzureClient::LoginAsync(const std::string& provider, const std::string& accessToken,
                             zw::Handle<zw::Component> requester,
                             std::function<void(const AzureReply<AuthenticatedUser>&)> done) {
  std::string lower = provider;
  // tolower is undefined for most negative values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  nlohmann::json body;
  body["access_token"] = accessToken;
  // The login itself goes without a token, even when a user is held.
  std::optional<AuthenticatedUser> held = std::exchange(user_, std::nullopt);
  // A weak reference lets the client go away while the login is open; done still gets the reply
  // then, but no user is stored.
  std::weak_ptr<AzureClient> self = weak_from_this();
  Send("POST", def_.appUrl + "/.auth/login/" + lower,
       body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), requester,
       [self, done = std::move(done)](const zw::net::HttpResponse& http) {
         AzureReply<AuthenticatedUser> reply = JudgeReply<AuthenticatedUser>(http);
         if (reply.failed) {
           zw::log::Warning("Login error message:" + reply.body);
         } else if (auto client = self.lock()) {
           // Stored before done runs, so requests made from the callback already carry the new
           // token.
           client->user_ = reply.data;
         }
         done(reply);
       });
  // Send has built the headers by now, so the held user can return; the reply comes in a later
  // frame, so this does not overwrite its user.
  user_ = std::move(held);
}
