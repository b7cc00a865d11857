/*
 * Assembles Graph request URLs. Parameters and token are escaped here, but the query is inserted
 * as it stands, so ids in it need EncodePathSegment() first.
 */
#include "social/graph_url.h"

#include <cctype>

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  // High four bits, then low: "|" is 0x7C and becomes "%7C".
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

}  // namespace

std::string EncodeQueryText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes of UTF-8 text compare as 0x80 and above and get escaped.
  for (unsigned char c : text) {
    const bool structural = c == '&' || c == '=' || c == '#' || c == '+' || c == '%' || c == '|';
    if (structural || c <= 0x20 || c >= 0x7f) {
      AppendEscaped(out, c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string EncodePathSegment(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // A dot too: an id of ".." must not climb out of the path.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string BuildGraphUrl(const std::string& baseUrl, const std::string& query, const GraphParameters& parameters,
                          const std::string* accessToken) {
  std::string fields;
  // Each pair ends in "&", so access_token can follow directly: "?fields=id&access_token=".
  for (const auto& [key, value] : parameters) fields += EncodeQueryText(key) + "=" + EncodeQueryText(value) + "&";
  std::string url = baseUrl + kGraphApiVersion + query + "?" + fields + "access_token=";
  // A null token leaves the field present but empty.
  if (accessToken) url += EncodeQueryText(*accessToken);
  return url;
}
