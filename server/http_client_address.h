#pragma once
// The client's address of an HTTP request: the peer's, or the one the
// trusted proxies name (see client_address.h). Every X-Forwarded-For header
// counts, in the order received, as if joined into one.
#include <httplib.h>

#include <string>

#include "server/client_address.h"

namespace zws {

inline std::string ClientAddressOf(const httplib::Request& req, const TrustedProxies& proxies) {
  if (proxies.empty()) return req.remote_addr;
  std::string forwarded;
  auto [begin, end] = req.headers.equal_range("X-Forwarded-For");
  for (auto it = begin; it != end; ++it) forwarded += (forwarded.empty() ? "" : ", ") + it->second;
  return proxies.ClientAddress(req.remote_addr, forwarded);
}

}  // namespace zws
