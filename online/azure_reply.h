#pragma once
// A backend reply as the callers see it, and how an HTTP reply is judged:
// no reply or a status outside 200..299 fails; a 2xx with an empty body or
// a body that does not decode fails too, keeping its status.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "online/row_json.h"

struct AzureResponse {
  bool failed = false;
  int status = 0;  // 0 when no HTTP reply arrived
  std::string error;
  std::string url;
  std::string body;
};

template <class T>
struct AzureReply : AzureResponse {
  T data{};
};

namespace azure_detail {
template <class T>
bool Decode(const nlohmann::json& j, T& out) {
  return FromJson(j, out);
}
template <class T>
bool Decode(const nlohmann::json& j, std::vector<T>& out) {
  return FromJsonArray(j, out);
}
}  // namespace azure_detail

template <class T>
AzureReply<T> JudgeReply(const zw::net::HttpResponse& http) {
  AzureReply<T> r;
  r.url = http.url;
  r.body = http.body;
  r.status = http.failed ? 0 : http.status;
  r.failed = true;
  if (http.failed) {
    r.error = http.error;
  } else if (r.status < 200 || r.status > 299) {
    r.error = "HTTP status " + std::to_string(r.status);
  } else if (r.body.empty()) {
    r.error = "empty reply";
  } else {
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !azure_detail::Decode(j, r.data)) {
      r.error = "reply does not decode";
    } else {
      r.failed = false;
    }
  }
  return r;
}
