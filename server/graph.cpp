/*
 * Finds out who holds an access token and who their friends are, either through a LocalGraph in
 * this process or over HTTP. Me and Friends hand over to the local one when it is set; otherwise
 * Get sends the request and they check the JSON's shape before using it. Failures come back as
 * nullopt with a sentence in error.
 */
#include "server/graph.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace zws {

std::optional<std::string> Graph::Get(const std::string& path, const std::string& accessToken,
                                      std::string& error) const {
  // Split "scheme://host:port/prefix" into the client's address and a path prefix.
  const size_t scheme = base_.find("://");
  // The search starts behind the three characters of the scheme separator, or it would stop at the
  // scheme's own slashes. A base ending in host:80/v1 is cut before /v1, so /me is requested as
  // /v1/me.
  const size_t slash = scheme == std::string::npos ? std::string::npos : base_.find('/', scheme + 3);
  const std::string hostPart = base_.substr(0, slash);
  const std::string prefix = slash == std::string::npos ? "" : base_.substr(slash);
  httplib::Client cli(hostPart);
  if (!cli.is_valid()) {
    error = "the Graph address is not usable";
    return std::nullopt;
  }
  cli.enable_server_certificate_verification(true);
  if (!caFile_.empty()) cli.set_ca_cert_path(caFile_.c_str());
  cli.set_connection_timeout(5);
  cli.set_read_timeout(10);
  auto res = cli.Get(prefix + path, {{"Authorization", "Bearer " + accessToken}});
  if (!res) {
    error = "the Graph cannot be reached (" + httplib::to_string(res.error()) + ")";
    return std::nullopt;
  }
  if (res->status != 200) {
    error = "the Graph refused the token (status " + std::to_string(res->status) + ")";
    return std::nullopt;
  }
  return res->body;
}

std::optional<GraphUser> Graph::Me(const std::string& accessToken, std::string& error) const {
  if (local_) return local_->Me(accessToken, error);
  auto body = Get("/me?fields=id,name", accessToken, error);
  if (!body) return std::nullopt;
  // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
  // in the same error as a missing id.
  auto j = nlohmann::json::parse(*body, nullptr, false);
  if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || j["id"].get<std::string>().empty()) {
    error = "the Graph's answer to /me has no id";
    return std::nullopt;
  }
  GraphUser u{j["id"].get<std::string>(), j.value("name", "")};
  return u;
}

std::optional<std::vector<GraphUser>> Graph::Friends(const std::string& accessToken, std::string& error) const {
  if (local_) return local_->Friends(accessToken, error);
  auto body = Get("/me/friends?fields=id,name&limit=500", accessToken, error);
  if (!body) return std::nullopt;
  auto j = nlohmann::json::parse(*body, nullptr, false);
  if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) {
    error = "the Graph's answer to /me/friends has no data";
    return std::nullopt;
  }
  std::vector<GraphUser> out;
  for (const auto& f : j["data"]) {
    // An entry without a string id is skipped, while one without a usable name is kept with an
    // empty name.
    if (!f.is_object() || !f.contains("id") || !f["id"].is_string()) continue;
    std::string name = f.contains("name") && f["name"].is_string() ? f["name"].get<std::string>() : "";
    out.push_back({f["id"].get<std::string>(), name});
  }
  return out;
}

}  // namespace zws
