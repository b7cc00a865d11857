#pragma once
// The client's address of an HTTP request: the peer's, or the one the
// trusted proxies name (see client_address.h). Every X-Forwarded-For header
// counts, in the order received, as if joined into one.
#include <strings.h>

#include <string>

#include "server/client_address.h"
#include "server/http/message.h"

namespace zws {

inline std::string ClientAddressOf(const http::Request& req, const TrustedProxies& proxies) {
  if (proxies.empty()) return req.remote_addr;
  std::string forwarded;
  for (const auto& [name, value] : req.headers)
    if (strcasecmp(name.c_str(), "X-Forwarded-For") == 0) forwarded += (forwarded.empty() ? "" : ", ") + value;
  return proxies.ClientAddress(req.remote_addr, forwarded);
}

}  // namespace zws
