/*
 * Replaces the values of certain query keys in a URL so that it can be logged, keeping the path,
 * the key names, their order and the fragment.
 */
#include <string>
#include <string_view>

#include "engine/net/http.h"

namespace zw::net {

namespace {
bool IsSecretKey(std::string_view key) {
  return key == "access_token" || key == "client_secret" || key == "code";
}
}  // namespace

std::string RedactUrl(const std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return url;
  const size_t fragment = url.find('#', query);
  const size_t end = fragment == std::string::npos ? url.size() : fragment;
  std::string out = url.substr(0, query + 1);
  size_t pos = query + 1;
  // Handles one field per turn: "?a=1&code=x#f" becomes "?a=1&code=<redacted>#f". An ampersand
  // beyond end belongs to the fragment and does not split a field.
  while (pos <= end) {
    size_t amp = url.find('&', pos);
    if (amp == std::string::npos || amp > end) amp = end;
    const std::string_view field(url.data() + pos, amp - pos);
    const size_t eq = field.find('=');
    if (eq != std::string_view::npos && IsSecretKey(field.substr(0, eq))) {
      out.append(field.substr(0, eq + 1));
      out.append("<redacted>");
    } else {
      out.append(field);
    }
    if (amp < end) out.push_back('&');
    pos = amp + 1;
  }
  out.append(url, end, std::string::npos);
  return out;
}

}  // namespace zw::net
