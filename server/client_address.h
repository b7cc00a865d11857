#pragma once
// Who a request comes from. Behind a reverse proxy every connection comes
// from the proxy, which names the client in X-Forwarded-For; that header is
// believed only when the connection comes from a proxy the operator named
// (--trusted-proxy), and then read from the right: each trusted hop is
// skipped and the first address that is not a trusted proxy is the client
// (anything left of it was written by the client and proves nothing).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zws {

class TrustedProxies {
 public:
  // An address ("10.0.0.5", "::1") or a network ("10.0.0.0/8",
  // "fd00::/8"). "" on success, else why it is not one.
  std::string Add(const std::string& addressOrNetwork);
  bool empty() const { return nets_.empty(); }
  bool Trusts(const std::string& address) const;
  // peer: the connection's address; forwardedFor: every X-Forwarded-For
  // header of the request joined by ", " in the order received.
  std::string ClientAddress(const std::string& peer, const std::string& forwardedFor) const;

 private:
  struct Net {
    std::array<uint8_t, 16> bytes{};
    int prefixBits = 0;
  };
  std::vector<Net> nets_;
};

// The key per-address limits count under: an IPv4 address as it is, an IPv6
// address by its /64 network (one subscriber's usual allocation, so a client
// cannot step through its own addresses to escape a limit).
std::string AddressKey(const std::string& address);

}  // namespace zws
