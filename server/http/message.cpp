#include "server/http/message.h"

#include <strings.h>

namespace zws::http {

std::string FieldValue(const Fields& fields, const std::string& name) {
  for (const auto& [k, v] : fields)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return "";
}

bool Request::has_header(const std::string& name) const {
  for (const auto& h : headers)
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return true;
  return false;
}

void Response::set_content(std::string content, const std::string& contentType) {
  body = std::move(content);
  for (auto it = headers.begin(); it != headers.end();) {
    it = strcasecmp(it->first.c_str(), "Content-Type") == 0 ? headers.erase(it) : it + 1;
  }
  headers.emplace_back("Content-Type", contentType);
}

}  // namespace zws::http
