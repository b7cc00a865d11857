/*
 * Works out which address a request counts as coming from. Parse turns addresses into 16 bytes, so
 * IPv4 and IPv6 share one comparison. Add stores networks in that form and Trusts matches an
 * address against them; ClientAddress asks Trusts about the peer first, then about the forwarded
 * hops from right to left. AddressKey stands apart and only shortens an address to a counting key.
 */
#include "server/client_address.h"

#include <arpa/inet.h>

#include <cstring>
#include <optional>

namespace zws {
namespace {

// Both families as 16 bytes: IPv4 as an IPv4-mapped IPv6 address, so that
// "::ffff:10.0.0.1" and "10.0.0.1" are one address.
std::optional<std::array<uint8_t, 16>> Parse(std::string text) {
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::array<uint8_t, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

bool IsMappedV4(const std::array<uint8_t, 16>& a) {
  static constexpr uint8_t kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(a.data(), kPrefix, 12) == 0;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

std::string TrustedProxies::Add(const std::string& text) {
  const size_t slash = text.find('/');
  auto bytes = Parse(text.substr(0, slash));
  if (!bytes) return "'" + text + "' is not an IP address or network";
  Net n{*bytes, 128};
  const bool v4 = IsMappedV4(*bytes) && text.find(':') == std::string::npos;
  if (slash != std::string::npos) {
    const std::string bits = text.substr(slash + 1);
    // Only one to three digits get through, so std::stoi cannot throw.
    if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos)
      return "'" + text + "' has no valid prefix length";
    const int b = std::stoi(bits);
    if (b > (v4 ? 32 : 128)) return "'" + text + "' has no valid prefix length";
    // IPv4 sits behind 96 fixed bits, so /8 becomes 96 + 8 = 104.
    n.prefixBits = v4 ? 96 + b : b;
  }
  nets_.push_back(n);
  return "";
}

bool TrustedProxies::Trusts(const std::string& address) const {
  auto a = Parse(address);
  if (!a) return false;
  for (const Net& n : nets_) {
    int bits = n.prefixBits;
    size_t i = 0;
    for (; bits >= 8; bits -= 8, ++i)
      if ((*a)[i] != n.bytes[i]) break;
    // Eight or more bits left over means the loop broke on a differing byte.
    if (bits >= 8) continue;
    // Must come before the masked compare: after a full 128-bit match i is 16, one past the array.
    if (bits == 0) return true;
    // An IPv4 /12 is 108 bits: 13 whole bytes, then 4 bits, giving the mask 0xf0.
    const uint8_t mask = static_cast<uint8_t>(0xff << (8 - bits));
    if (((*a)[i] & mask) == (n.bytes[i] & mask)) return true;
  }
  return false;
}

std::string TrustedProxies::ClientAddress(const std::string& peer, const std::string& forwardedFor) const {
  if (!Trusts(peer)) return peer;
  std::string client = peer;
  size_t end = forwardedFor.size();
  while (end > 0) {
    const size_t comma = forwardedFor.rfind(',', end - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const std::string hop = Trim(forwardedFor.substr(start, end - start));
    if (!Parse(hop)) break;  // a damaged entry: nothing left of it can be believed
    client = hop;
    if (!Trusts(hop)) break;
    // Every hop was trusted, so the leftmost one is the answer.
    if (comma == std::string::npos) break;
    end = comma;
  }
  return client;
}

std::string AddressKey(const std::string& address) {
  auto a = Parse(address);
  if (!a || IsMappedV4(*a)) return address;
  char text[INET6_ADDRSTRLEN] = {};
  std::array<uint8_t, 16> net{};
  std::memcpy(net.data(), a->data(), 8);
  inet_ntop(AF_INET6, net.data(), text, sizeof text);
  return std::string(text) + "/64";
}

}  // namespace zws
