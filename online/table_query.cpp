/*
 * Builds the query string for a table request. Filter and select list are URL-encoded; sort
 * columns are appended as they stand, so they must already be fit for a URL.
 */
#include "online/table_query.h"

#include <cstring>

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  static constexpr const char* kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == ' ') {
      out += '+';
    } else if (b < 0x20 || b > 0x7E || std::strchr(kReserved, ch)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string QueryString(const TableQuery& q) {
  std::string s = "?";
  if (!q.filter.empty()) s += "$filter=(" + UrlEncode(q.filter) + ")&";
  if (!q.orderBy.empty()) {
    s += "$orderby=";
    for (size_t i = 0; i < q.orderBy.size(); ++i) {
      if (i > 0) s += ",";
      s += q.orderBy[i].column + "+" + (q.orderBy[i].descending ? "desc" : "asc");
    }
    s += "&";
  }
  if (q.top > 0) s += "$top=" + std::to_string(q.top) + "&";
  if (q.skip > 0) s += "$skip=" + std::to_string(q.skip) + "&";
  if (!q.select.empty()) s += "$select=" + UrlEncode(q.select) + "&";
  // Each part ends in "&", so the last character is always one too many. With no part set it is
  // the "?" itself, which leaves the empty string.
  s.pop_back();
  return s;
}
