#include "common/deployment_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

using nlohmann::json;

// The host of an http(s) URL, lower case; empty when it has none.
std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return "";
  std::string rest = url.substr(start + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest[0] == '[') return rest.substr(0, rest.find(']') + 1);
  rest = rest.substr(0, rest.find(':'));
  for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return rest;
}

// A usable base URL, or "" (with the reason logged). Tokens travel with
// every request, so plain http is accepted only for this machine.
std::string CheckedUrl(std::string url, const std::string& from) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (url.empty()) return "";
  const bool https = url.rfind("https://", 0) == 0;
  const bool http = url.rfind("http://", 0) == 0;
  const std::string host = HostOf(url);
  if ((!https && !http) || host.empty() || url.find_first_of("?# ") != std::string::npos) {
    zw::log::Error("settings: backend url from " + from + " is not an http(s) base URL; staying offline");
    return "";
  }
  if (http && host != "localhost" && host != "127.0.0.1" && host != "[::1]") {
    zw::log::Error("settings: backend url from " + from +
                   " uses plain http to another machine; use https. Staying offline");
    return "";
  }
  return url;
}

void ApplyAds(const std::string& path, const json& j, AdsSettings& a) {
  auto it = j.find("ads");
  if (it == j.end()) return;
  if (!it->is_object()) {
    zw::log::Error("settings: " + path + ": \"ads\" is not an object; skipped");
    return;
  }
  auto str = [&](const char* key, std::string& out) {
    auto f = it->find(key);
    if (f == it->end()) return;
    if (!f->is_string()) {
      zw::log::Error("settings: " + path + ": ads." + key + " is not a string; skipped");
      return;
    }
    out = f->get<std::string>();
  };
  if (auto f = it->find("testNetwork"); f != it->end()) {
    if (f->is_boolean())
      a.testNetwork = f->get<bool>();
    else
      zw::log::Error("settings: " + path + ": ads.testNetwork is not true or false; skipped");
  }
  if (auto f = it->find("testAdSeconds"); f != it->end()) {
    if (f->is_number() && f->get<double>() >= 0.5 && f->get<double>() <= 120)
      a.testAdSeconds = f->get<double>();
    else
      zw::log::Error("settings: " + path + ": ads.testAdSeconds must be a number of seconds in 0.5..120; skipped");
  }
  str("googleAppId", a.googleAppId);
  str("googlePlacementId", a.googlePlacementId);
  str("korvidGameId", a.korvidGameId);
  str("korvidPlacementId", a.korvidPlacementId);
  str("vungleAppId", a.vungleAppId);
  std::string vungle = a.vunglePlacementId;
  str("vunglePlacementId", vungle);
  static const std::regex kVungleForm("^[A-Z]+-[0-9]{7}$");
  if (vungle.empty() || std::regex_match(vungle, kVungleForm)) {
    a.vunglePlacementId = vungle;
  } else {
    zw::log::Error("settings: " + path + ": ads.vunglePlacementId is not of the form ABC-1234567; skipped");
  }
}

void ApplyFile(const std::string& path, DeploymentSettings& s) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    zw::log::Error("settings: " + path + " is not a JSON object; its settings are skipped");
    return;
  }
  ApplyAds(path, j, s.ads);
  BackendSettings& b = s.backend;
  auto it = j.find("backend");
  if (it == j.end()) return;
  if (!it->is_object()) {
    zw::log::Error("settings: " + path + ": \"backend\" is not an object; skipped");
    return;
  }
  const std::string dir = std::filesystem::path(path).parent_path().string();
  auto str = [&](const char* key, std::string& out) {
    auto f = it->find(key);
    if (f == it->end()) return false;
    if (!f->is_string()) {
      zw::log::Error("settings: " + path + ": backend." + key + " is not a string; skipped");
      return false;
    }
    out = f->get<std::string>();
    return true;
  };
  auto num = [&](const char* key, double& out) {
    auto f = it->find(key);
    if (f == it->end()) return;
    if (!f->is_number() || f->get<double>() <= 0 || f->get<double>() > 600) {
      zw::log::Error("settings: " + path + ": backend." + key + " must be a number of seconds in 0..600; skipped");
      return;
    }
    out = f->get<double>();
  };
  std::string url;
  if (str("url", url)) b.url = CheckedUrl(url, path);
  std::string ca;
  if (str("caFile", ca)) {
    b.caFile = ca.empty() || std::filesystem::path(ca).is_absolute() ? ca : (std::filesystem::path(dir) / ca).string();
  }
  std::string seps;
  if (str("changeIdSeparators", seps)) {
    if (seps.size() == 3) {
      b.changeIdSeparators = seps;
    } else {
      zw::log::Error("settings: " + path + ": backend.changeIdSeparators must be three characters; skipped");
    }
  }
  str("testAccessToken", b.testAccessToken);
  num("connectTimeoutSeconds", b.connectTimeoutSeconds);
  num("timeoutSeconds", b.timeoutSeconds);
}

}  // namespace

DeploymentSettings DeploymentSettings::Load(const std::string& assetsDir, const std::string& dataDir) {
  DeploymentSettings s;
  if (!assetsDir.empty()) ApplyFile(assetsDir + "/config.json", s);
  if (!dataDir.empty()) ApplyFile(dataDir + "/config.json", s);
  if (const char* url = std::getenv("ZABBERWICK_BACKEND_URL"))
    s.backend.url = CheckedUrl(url, "ZABBERWICK_BACKEND_URL");
  if (const char* token = std::getenv("ZABBERWICK_TEST_ACCESS_TOKEN")) s.backend.testAccessToken = token;
  return s;
}

DeploymentSettings DeploymentSettings::LoadForEngine() {
  const zw::Engine* engine = zw::Engine::Current();
  return engine ? Load(engine->config().assetsDir, engine->config().dataDir) : Load("", "");
}
