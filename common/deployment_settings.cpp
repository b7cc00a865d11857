/*
 * Builds the settings in layers over the struct defaults: a source touches only the keys it holds,
 * so the last one to name a key decides. Load() runs ApplyFile() on up to two files, which wraps
 * each known object in a Section for its Apply function, and then applies the environment.
 * Addresses from files and environment alike pass through CheckedUrl(). A value of the wrong kind
 * is logged rather than thrown, so loading goes on with the next key.
 */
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
  // This cut comes before the search for '@', so an '@' inside a path or query is not taken for
  // the end of a login.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  // An IPv6 address has colons of its own, so it is returned with its brackets before the port is
  // cut: "[::1]:8080" gives "[::1]".
  if (!rest.empty() && rest[0] == '[') return rest.substr(0, rest.find(']') + 1);
  rest = rest.substr(0, rest.find(':'));
  for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return rest;
}

// A usable base URL, or "" (with the reason logged). Tokens travel with
// every request, so plain http is accepted only for this machine.
std::string CheckedUrl(std::string url, const std::string& from, const char* what = "backend url") {
  while (!url.empty() && url.back() == '/') url.pop_back();
  // An empty value is a valid way to ask for offline, so nothing is logged.
  if (url.empty()) return "";
  const bool https = url.rfind("https://", 0) == 0;
  const bool http = url.rfind("http://", 0) == 0;
  const std::string host = HostOf(url);
  if ((!https && !http) || host.empty() || url.find_first_of("?# ") != std::string::npos) {
    zw::log::Error(std::string("settings: ") + what + " from " + from + " is not an http(s) base URL; staying offline");
    return "";
  }
  if (http && host != "localhost" && host != "127.0.0.1" && host != "[::1]") {
    zw::log::Error(std::string("settings: ") + what + " from " + from +
                   " uses plain http to another machine; use https. Staying offline");
    return "";
  }
  return url;
}

// One section ("backend", "social", "ads") of a settings file, with typed readers
// that log a value of the wrong kind and skip it.
struct Section {
  // path and j are references, so a Section must not outlive the string and JSON value it was
  // built from.
  const std::string& path;
  const char* name;
  const json& j;

  // Returns true only when out was written. A missing key is silent and, like a wrong kind, leaves
  // the value of the earlier source.
  bool Str(const char* key, std::string& out) const {
    auto f = j.find(key);
    if (f == j.end()) return false;
    if (!f->is_string()) {
      zw::log::Error("settings: " + path + ": " + name + "." + key + " is not a string; skipped");
      return false;
    }
    out = f->get<std::string>();
    return true;
  }
  void Seconds(const char* key, double& out) const {
    auto f = j.find(key);
    if (f == j.end()) return;
    // Zero is refused, 600 is still accepted.
    if (!f->is_number() || f->get<double>() <= 0 || f->get<double>() > 600) {
      zw::log::Error("settings: " + path + ": " + name + "." + key + " must be a number of seconds in 0..600; skipped");
      return;
    }
    out = f->get<double>();
  }
  // A file path; a relative one is taken from the settings file's folder.
  bool File(const char* key, std::string& out) const {
    std::string v;
    if (!Str(key, v)) return false;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // An empty value stays empty, so a later file can clear an earlier path; joining it would
    // yield the folder itself. "ca.pem" named in /data/config.json becomes /data/ca.pem.
    out = v.empty() || std::filesystem::path(v).is_absolute() ? v : (std::filesystem::path(dir) / v).string();
    return true;
  }
};

void ApplyBackend(const Section& sec, BackendSettings& b) {
  auto str = [&](const char* key, std::string& out) { return sec.Str(key, out); };
  auto num = [&](const char* key, double& out) { sec.Seconds(key, out); };
  const std::string& path = sec.path;
  std::string url;
  // The result is stored even when it is "", so a refused address also clears one set by an
  // earlier source.
  if (str("url", url)) b.url = CheckedUrl(url, path);
  sec.File("caFile", b.caFile);
  std::string seps;
  if (str("changeIdSeparators", seps)) {
    // size() counts bytes, so a character outside ASCII takes more than one of the three in UTF-8.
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

void ApplySocial(const Section& sec, SocialSettings& s) {
  std::string url;
  if (sec.Str("graphUrl", url)) s.graphUrl = CheckedUrl(url, sec.path, "graph url");
  sec.File("caFile", s.caFile);
  sec.Str("facebookApiId", s.facebookApiId);
  sec.Str("clientToken", s.clientToken);
  sec.Seconds("connectTimeoutSeconds", s.connectTimeoutSeconds);
  sec.Seconds("timeoutSeconds", s.timeoutSeconds);
}

void ApplyAds(const Section& sec, AdsSettings& a) {
  const std::string& path = sec.path;
  if (auto f = sec.j.find("testNetwork"); f != sec.j.end()) {
    if (f->is_boolean())
      a.testNetwork = f->get<bool>();
    else
      zw::log::Error("settings: " + path + ": ads.testNetwork is not true or false; skipped");
  }
  if (auto f = sec.j.find("testAdSeconds"); f != sec.j.end()) {
    if (f->is_number() && f->get<double>() >= 0.5 && f->get<double>() <= 120)
      a.testAdSeconds = f->get<double>();
    else
      zw::log::Error("settings: " + path + ": ads.testAdSeconds must be a number of seconds in 0.5..120; skipped");
  }
  sec.Str("googleAppId", a.googleAppId);
  sec.Str("googlePlacementId", a.googlePlacementId);
  sec.Str("korvidGameId", a.korvidGameId);
  sec.Str("korvidPlacementId", a.korvidPlacementId);
  sec.Str("vungleAppId", a.vungleAppId);
  // Starts from the current value, so a missing key or a wrong kind passes the form check
  // unchanged, while an explicit "" clears the id.
  std::string vungle = a.vunglePlacementId;
  sec.Str("vunglePlacementId", vungle);
  static const std::regex kVungleForm("^[A-Z]+-[0-9]{7}$");
  if (vungle.empty() || std::regex_match(vungle, kVungleForm)) {
    a.vunglePlacementId = vungle;
  } else {
    zw::log::Error("settings: " + path + ": ads.vunglePlacementId is not of the form ABC-1234567; skipped");
  }
}

void ApplyFile(const std::string& path, DeploymentSettings& s) {
  std::error_code ec;
  // A missing file is normal and not logged; the error_code overload keeps a failed lookup from
  // throwing.
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad syntax comes back as a discarded value, which the next check
  // catches along with valid JSON that is no object, such as an array.
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    zw::log::Error("settings: " + path + " is not a JSON object; its settings are skipped");
    return;
  }
  for (const char* name : {"backend", "social", "ads"}) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_object()) {
      zw::log::Error("settings: " + path + ": \"" + name + "\" is not an object; skipped");
      continue;
    }
    const Section sec{path, name, *it};
    if (std::string(name) == "backend") {
      ApplyBackend(sec, s.backend);
    } else if (std::string(name) == "social") {
      ApplySocial(sec, s.social);
    } else {
      ApplyAds(sec, s.ads);
    }
  }
}

}  // namespace

DeploymentSettings DeploymentSettings::Load(const std::string& assetsDir, const std::string& dataDir) {
  DeploymentSettings s;
  // The order of these steps sets the precedence: each later one overwrites what the earlier ones
  // stored.
  if (!assetsDir.empty()) ApplyFile(assetsDir + "/config.json", s);
  if (!dataDir.empty()) ApplyFile(dataDir + "/config.json", s);
  if (const char* url = std::getenv("ZABBERWICK_BACKEND_URL"))
    s.backend.url = CheckedUrl(url, "ZABBERWICK_BACKEND_URL");
  if (const char* url = std::getenv("ZABBERWICK_GRAPH_URL"))
    s.social.graphUrl = CheckedUrl(url, "ZABBERWICK_GRAPH_URL", "graph url");
  if (const char* token = std::getenv("ZABBERWICK_TEST_ACCESS_TOKEN")) s.backend.testAccessToken = token;
  return s;
}

DeploymentSettings DeploymentSettings::LoadForEngine() {
  const zw::Engine* engine = zw::Engine::Current();
  // Without a running engine both folders are empty, so only the environment is read.
  return engine ? Load(engine->config().assetsDir, engine->config().dataDir) : Load("", "");
}
