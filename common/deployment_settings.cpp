#include "common/deployment_settings.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/log.h"

namespace {

using nlohmann::json;

// The longest string setting read; longer ones are refused before any
// check of their form.
constexpr size_t kMaxSettingBytes = 4096;

// The keys each section knows, for the warning about an unknown one.
const std::map<std::string, std::vector<std::string>>& KnownKeys() {
  static const std::map<std::string, std::vector<std::string>> keys = {
      {"", {"backend", "social", "ads"}},
      {"backend", {"url", "caFile", "changeIdSeparators", "connectTimeoutSeconds", "timeoutSeconds", "testAccessToken"}},
      {"social", {"graphUrl", "caFile", "facebookApiId", "clientToken", "connectTimeoutSeconds", "timeoutSeconds"}},
      {"ads",
       {"testNetwork", "testAdSeconds", "googleAppId", "googlePlacementId", "korvidGameId", "korvidPlacementId",
        "vungleAppId", "vunglePlacementId"}},
  };
  return keys;
}

// Edit distance, case-insensitive, for naming the nearest known key.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// Warns about each key of a section that nothing reads, once per file and
// key, naming the nearest known key when one is close.
void WarnUnknownKeys(const std::string& path, const std::string& section, const json& j) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  const std::vector<std::string>& known = KnownKeys().at(section);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "comment" || std::find(known.begin(), known.end(), key) != known.end()) continue;
    const std::string name = section.empty() ? key : section + "." + key;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Past a thousand distinct keys (a file of garbage) each is warned again
      // rather than remembered for good.
      if (warned.count(path + "\n" + name)) continue;
      if (warned.size() < 1000) warned.insert(path + "\n" + name);
    }
    std::string nearest;
    size_t best = std::max<size_t>(2, key.size() / 3) + 1;
    for (const std::string& k : known)
      if (const size_t d = Distance(key, k); d < best) best = d, nearest = k;
    zw::log::Warning("settings: " + path + ": unknown key '" + zw::log::Excerpt(name, 64) + "' is ignored" +
                     (nearest.empty() ? "" : " (did you mean '" + (section.empty() ? "" : section + ".") + nearest + "'?)"));
  }
}

// Three printable ASCII characters, no blanks: each separator one byte of
// the changeId, the same on the server.
bool SeparatorsOk(const std::string& s) {
  return s.size() == 3 && std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Upper-case letters, "-", seven digits: read by hand, without a pattern
// engine that recurses per character.
bool VunglePlacementOk(const std::string& s) {
  const size_t dash = s.find('-');
  if (dash == 0 || dash == std::string::npos || s.size() != dash + 8) return false;
  return std::all_of(s.begin(), s.begin() + static_cast<long>(dash), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         std::all_of(s.begin() + static_cast<long>(dash) + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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

  bool Str(const char* key, std::string& out) const {
    auto f = j.find(key);
    if (f == j.end()) return false;
    if (!f->is_string()) {
      zw::log::Error("settings: " + path + ": " + name + "." + key + " is not a string; skipped");
      return false;
    }
    if (f->get_ref<const std::string&>().size() > kMaxSettingBytes) {
      zw::log::Error("settings: " + path + ": " + name + "." + key + " is longer than " +
                     std::to_string(kMaxSettingBytes) + " bytes; skipped");
      return false;
    }
    out = f->get<std::string>();
    return true;
  }
  void Seconds(const char* key, double& out) const {
    auto f = j.find(key);
    if (f == j.end()) return;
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
    out = v.empty() || std::filesystem::path(v).is_absolute() ? v : (std::filesystem::path(dir) / v).string();
    return true;
  }
};

void ApplyBackend(const Section& sec, BackendSettings& b) {
  auto str = [&](const char* key, std::string& out) { return sec.Str(key, out); };
  auto num = [&](const char* key, double& out) { sec.Seconds(key, out); };
  const std::string& path = sec.path;
  std::string url;
  if (str("url", url)) b.url = CheckedUrl(url, path);
  sec.File("caFile", b.caFile);
  std::string seps;
  if (str("changeIdSeparators", seps)) {
    if (SeparatorsOk(seps)) {
      b.changeIdSeparators = seps;
    } else {
      zw::log::Error("settings: " + path +
                     ": backend.changeIdSeparators must be three characters (printable ASCII, no blanks); skipped");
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
  std::string vungle = a.vunglePlacementId;
  if (!sec.Str("vunglePlacementId", vungle)) return;
  if (vungle.empty() || VunglePlacementOk(vungle)) {
    a.vunglePlacementId = vungle;
  } else {
    zw::log::Error("settings: " + path + ": ads.vunglePlacementId is not of the form ABC-1234567; skipped");
  }
}

void ApplyFile(const std::string& path, DeploymentSettings& s) {
  std::string text;
  const zw::FileReadResult read = zw::ReadWholeFile(path, zw::kMaxSettingsFileBytes, text);
  if (read.status == zw::FileReadStatus::Missing) return;
  if (!read) {
    zw::log::Error("settings: " + read.error + "; its settings are skipped");
    return;
  }
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    zw::log::Error("settings: " + path + " is not a JSON object; its settings are skipped");
    return;
  }
  WarnUnknownKeys(path, "", j);
  for (const char* name : {"backend", "social", "ads"}) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_object()) {
      zw::log::Error("settings: " + path + ": \"" + name + "\" is not an object; skipped");
      continue;
    }
    WarnUnknownKeys(path, name, *it);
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

namespace {

// What a load depends on: the folders, each file's size and change time,
// and the environment's values. The same stamp gives the same settings.
std::string LoadStamp(const std::string& assetsDir, const std::string& dataDir) {
  std::string stamp = assetsDir + '\n' + dataDir + '\n';
  for (const std::string& dir : {assetsDir, dataDir}) {
    std::error_code ec;
    const std::string file = dir + "/config.json";
    const auto size = dir.empty() ? 0 : std::filesystem::file_size(file, ec);
    const auto time = dir.empty() || ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
    stamp += std::to_string(ec ? -1 : static_cast<long long>(size)) + ' ' +
             std::to_string(static_cast<long long>(
                 std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count())) +
             '\n';
  }
  for (const char* name : {"ZABBERWICK_BACKEND_URL", "ZABBERWICK_GRAPH_URL", "ZABBERWICK_TEST_ACCESS_TOKEN"}) {
    const char* v = std::getenv(name);
    stamp += v ? "=" + std::string(v) + '\n' : "-\n";
  }
  return stamp;
}

}  // namespace

DeploymentSettings DeploymentSettings::LoadForEngine() {
  const zw::Engine* engine = zw::Engine::Current();
  const std::string assetsDir = engine ? engine->config().assetsDir : "";
  const std::string dataDir = engine ? engine->config().dataDir : "";
  // Every part of the game that needs its settings asks at start: the files
  // are read (and their faults logged) once, and again only when they change.
  static std::mutex mutex;
  static std::string cachedStamp;
  static DeploymentSettings cached;
  const std::string stamp = LoadStamp(assetsDir, dataDir);
  std::lock_guard<std::mutex> lock(mutex);
  if (stamp != cachedStamp) {
    cached = Load(assetsDir, dataDir);
    cachedStamp = stamp;
  }
  return cached;
}
