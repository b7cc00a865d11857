/*
 * Splits a query text at "&" and "=" and decodes the pieces with httplib, keeping repeated names
 * as separate entries.
 */
#include "server/url_params.h"

#include <httplib.h>

namespace zws {

std::multimap<std::string, std::string> DecodeParams(const std::string& text) {
  std::multimap<std::string, std::string> params;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (!part.empty()) {
      // Splitting comes before decoding, so an encoded "&" or "=" stays part of its value. Only
      // the first "=" counts: "a=b=c" gives a the value "b=c", and a bare "a" gets an empty one.
      const size_t eq = part.find('=');
      params.emplace(httplib::detail::decode_url(part.substr(0, eq), true),
                     eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
    }
    // After the last part this is one past the size, which ends the loop.
    start = end + 1;
  }
  return params;
}

std::multimap<std::string, std::string> QueryParams(const std::string& target) {
  const size_t q = target.find('?');
  return q == std::string::npos ? std::multimap<std::string, std::string>{} : DecodeParams(target.substr(q + 1));
}

}  // namespace zws
