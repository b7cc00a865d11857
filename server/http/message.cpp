/*
 * Looks up header fields by name without regard to case and sets a response's body together with
 * its type.
 */
#include "server/http/message.h"

#include <strings.h>

namespace zws::http {

std::string FieldValue(const Fields& fields, const std::string& name) {
  for (const auto& [k, v] : fields)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return "";
}

namespace {

bool HasField(const Fields& fields, const std::string& name) {
  for (const auto& h : fields)
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return true;
  return false;
}

}  // namespace

bool Request::has_header(const std::string& name) const { return HasField(headers, name); }
bool Response::has_header(const std::string& name) const { return HasField(headers, name); }

void Response::set_content(std::string content, const std::string& contentType) {
  body = std::move(content);
  // Existing Content-Type entries go first, whatever their case, so a second call replaces the
  // type instead of adding another header.
  for (auto it = headers.begin(); it != headers.end();) {
    it = strcasecmp(it->first.c_str(), "Content-Type") == 0 ? headers.erase(it) : it + 1;
  }
  headers.emplace_back("Content-Type", contentType);
}

}  // namespace zws::http
