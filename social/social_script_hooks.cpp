// The social layer's part of scripted play:
//
//   wait-login connected|disconnected [SECONDS]
//       holds the script until the player is connected (logged in, with the
//       name fetched) or not, for at most SECONDS of real time (default 30;
//       1 to 600); fails after that, naming what the login shows
//
// and the dump entry "social": {"connected", "userName", "userId",
// "picture" (whether the player's picture is there), "login" (the device
// login's phase: idle, requesting, waiting, connected, failed), "userCode",
// "address", "error"}. The access token is never part of it.
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/module.h"
#include "engine/script/script.h"
#include "social/device_login_provider.h"
#include "social/player_facebook.h"

namespace social_script {

namespace {

// Handle of the registered dump provider. A negative value means none is registered, which is what
// lets Register and Unregister decide whether there is something to remove.
int g_dumpProvider = -1;

struct WaitLogin {
  bool connected = true;
  double seconds = 30;
  std::chrono::steady_clock::time_point start;
};
// The wait in progress, filled by the command's run step and read by its done step on later polls.
// There is one slot, so a second run replaces the first wait's target, limit and start time.
WaitLogin g_wait;

const char* PhaseName(DeviceLoginProvider::Phase phase) {
  switch (phase) {
    case DeviceLoginProvider::Phase::Idle: return "idle";
    case DeviceLoginProvider::Phase::Requesting: return "requesting";
    case DeviceLoginProvider::Phase::Waiting: return "waiting";
    case DeviceLoginProvider::Phase::LoggedIn: return "connected";
    case DeviceLoginProvider::Phase::Failed: return "failed";
  }
  return "idle";
}

// Reads args[0] without a size check, so it relies on the command's minimum of one argument. On
// failure out may be partly written: a bad SECONDS leaves the new target with the default limit of
// 30.
bool ParseWait(const std::vector<std::string>& args, WaitLogin& out, std::string& error) {
  if (args[0] != "connected" && args[0] != "disconnected") {
    error = "expected connected or disconnected, got '" + zw::log::Excerpt(args[0]) + "'";
    return false;
  }
  out.connected = args[0] == "connected";
  out.seconds = 30;
  if (args.size() > 1) {
    char* end = nullptr;
    const double v = std::strtod(args[1].c_str(), &end);
    // Three failures are told apart from a good number: no digits at all (empty text also ends in
    // a null character, so the first test is needed), trailing text as in "10s", and a value out
    // of range. Writing the range as a negated "inside" test also rejects NaN, for which both
    // comparisons are false.
    if (end == args[1].c_str() || *end != '\0' || !(v >= 1 && v <= 600)) {
      error = "SECONDS '" + zw::log::Excerpt(args[1]) + "' is not a number of seconds from 1 to 600";
      return false;
    }
    out.seconds = v;
  }
  return true;
}

bool Reached(bool connected) {
  PlayerFacebook* fb = PlayerFacebook::Instance();
  if (!fb) return !connected;
  // Being logged in with an empty user id satisfies neither target: the id has not arrived, so it
  // is not yet connected, and the login exists, so it is not disconnected.
  return connected ? fb->IsLoggedIn() && !fb->UserId().empty() : !fb->IsLoggedIn();
}

void Dump(nlohmann::json& out) {
  PlayerFacebook* fb = PlayerFacebook::Instance();
  // With no player object the "social" entry is left out altogether, rather than written as null.
  if (!fb) return;
  nlohmann::json s = {{"connected", fb->IsLoggedIn()},
                      {"userName", fb->UserName()},
                      {"userId", fb->UserId()},
                      {"picture", fb->UserPicture() != nullptr}};
  if (DeviceLoginProvider* d = fb->DeviceProvider()) {
    s["login"] = PhaseName(d->phase());
    s["userCode"] = d->userCode();
    s["address"] = d->verificationUri();
    s["error"] = d->error();
  }
  out["social"] = std::move(s);
}

}  // namespace

void Register() {
  zw::ScriptCommandDef wait;
  wait.usage = "wait-login connected|disconnected [SECONDS]";
  wait.minArgs = 1;
  wait.maxArgs = 2;
  wait.validate = [](const std::vector<std::string>& args) {
    // Parses into a local, so that checking a script's arguments cannot disturb a wait already
    // held in g_wait.
    WaitLogin w;
    std::string error;
    ParseWait(args, w, error);
    return error;
  };
  wait.run = [](const std::vector<std::string>& args) {
    std::string error;
    ParseWait(args, g_wait, error);
    g_wait.start = std::chrono::steady_clock::now();
    return error;
  };
  wait.done = [](std::string& error) {
    // The state is tested before the clock, so a login that arrives on the same poll as the
    // timeout still passes. A false result with an empty error means keep waiting.
    if (Reached(g_wait.connected)) return true;
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_wait.start).count();
    if (waited > g_wait.seconds) {
      PlayerFacebook* fb = PlayerFacebook::Instance();
      DeviceLoginProvider* d = fb ? fb->DeviceProvider() : nullptr;
      error = std::string("still not ") + (g_wait.connected ? "connected" : "disconnected") + " after " +
              std::to_string(static_cast<int>(g_wait.seconds)) + " s (login: " +
              (d ? PhaseName(d->phase()) : "none") + (d && !d->error().empty() ? ", " + d->error() : "") + ")";
    }
    return false;
  };
  zw::ScriptRunner::AddCommand("wait-login", wait);
  // Drops the earlier provider first, so calling Register twice leaves a single Dump in place.
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = zw::ScriptRunner::AddDumpProvider(Dump);
}

void Unregister() {
  zw::ScriptRunner::RemoveCommand("wait-login");
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = -1;
}

namespace {
class SocialScriptModule : public zw::EngineModule {
 public:
  SocialScriptModule() { Register(); }
  ~SocialScriptModule() override { Unregister(); }
  const char* name() const override { return "social-script"; }
};
}  // namespace

}  // namespace social_script

ZW_REGISTER_MODULE(social_script, "social-script", 92,
                   [](zw::Engine&, const zw::EngineDef&) -> std::unique_ptr<zw::EngineModule> {
                     return std::make_unique<social_script::SocialScriptModule>();
                   });
