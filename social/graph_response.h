#pragma once
// A Graph API reply as its callers see it, and how an HTTP reply is judged:
// no reply or a status outside 200..299 is an error, and so is a 2xx whose
// body is empty or does not decode as one JSON object.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/net/http.h"
#include "social/graph_records.h"

template <class T>
struct FBResponse {
  bool IsError = true;
  int StatusCode = 0;  // 0 when no reply arrived
  std::string ErrorMessage;
  std::string Content;  // the raw body
  std::string Url;      // the request URL (holds the token: log RedactUrl(Url) only)
  T Data{};             // set on success only
};

template <class T>
FBResponse<T> JudgeGraphReply(const zw::net::HttpResponse& http) {
  FBResponse<T> r;
  r.Url = http.url;
  r.Content = http.body;
  r.StatusCode = http.failed ? 0 : http.status;
  if (http.failed) {
    r.ErrorMessage = http.error.empty() ? "no reply" : http.error;
  } else if (r.StatusCode < 200 || r.StatusCode > 299) {
    auto error = GraphError(r.Content);
    r.ErrorMessage = error && !error->message.empty() ? error->message : "HTTP status " + std::to_string(r.StatusCode);
  } else if (r.Content.empty()) {
    r.ErrorMessage = "empty reply";
  } else {
    const nlohmann::json j = nlohmann::json::parse(r.Content, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !FromGraphJson(j, r.Data)) {
      r.ErrorMessage = "reply is not a JSON object";
    } else {
      r.IsError = false;
    }
  }
  return r;
}
