#pragma once
// Puts the identity service on the HTTP server: the Graph paths under
// "/v2.10", the pictures at "/{id}/picture", and the device-login page at
// "/device" with its forms, guarded against posts from other sites by a
// per-form token that must match a SameSite cookie.
#include "server/http/router.h"

#include "server/accounts.h"
#include "server/client_address.h"
#include "server/device_flow.h"
#include "server/identity.h"
#include "server/login_delay.h"
#include "server/rate_limit.h"

namespace zws {

struct IdentityRoutesConfig {
  bool plainHttp = false;          // no Secure cookie flag; "http://" addresses
  int pagePostsPerMinute = 30;     // form posts per client address
  const TrustedProxies* proxies = nullptr;  // whose X-Forwarded-For is believed
};

class IdentityRoutes {
 public:
  IdentityRoutes(Identity& identity, Accounts& accounts, DeviceFlow& flow, LoginDelay& delay,
                 IdentityRoutesConfig config)
      : identity_(identity),
        accounts_(accounts),
        flow_(flow),
        delay_(delay),
        config_(config),
        pagePosts_(config.pagePostsPerMinute) {}
  void Mount(http::Router& server);

 private:
  std::string RequestBase(const http::Request& req) const;
  std::string ClientAddress(const http::Request& req) const;
  void Graph(const http::Request& req, http::Response& res, const std::string& path);
  void ShowForm(const http::Request& req, http::Response& res);
  void SignIn(const http::Request& req, http::Response& res);
  void Confirm(const http::Request& req, http::Response& res);
  // The form token when the post carries one matching its cookie and comes
  // from this site; "" otherwise.
  std::string CheckedFormToken(const http::Request& req, const std::multimap<std::string, std::string>& form) const;
  void Page(http::Response& res, int status, const std::string& html) const;

  Identity& identity_;
  Accounts& accounts_;
  DeviceFlow& flow_;
  LoginDelay& delay_;
  IdentityRoutesConfig config_;
  RateLimit pagePosts_;
};

}  // namespace zws
