// The network module's browser back end in a real browser: a headless engine
// (core and net only) sends requests to the server that served this page and
// checks each report against the module's contract. The result is left in
// Module.zwHttpResult ("ok", or the failures one a line) for
// tests/web/http_test.py.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/net/http.h"
#include "engine/world.h"

namespace {

using zw::net::HttpRequest;
using zw::net::HttpResponse;

class Requester : public zw::Component {};

struct Case {
  std::string name;
  HttpRequest request;
  // An empty text when the report is as expected.
  std::string (*judge)(const HttpResponse&);
  bool dropRequester = false;  // the requester goes before the reply: no report
  bool reported = false;
  std::string problem;
};

struct Run {
  std::unique_ptr<zw::Engine> engine;
  std::vector<std::unique_ptr<Case>> cases;
  std::vector<std::string> failures;
  double started = 0;
};
Run* g_run = nullptr;
int g_framesRun = 0;   // frames begun; every request is sent before the first
bool g_sending = false;

std::string Origin() {
  char text[256] = {};
  EM_ASM({ stringToUTF8(location.origin, $0, $1); }, text, static_cast<int>(sizeof text));
  return text;
}

void Finish() {
  std::string result;
  for (const auto& c : g_run->cases) {
    if (!c->dropRequester && !c->reported) g_run->failures.push_back(c->name + ": no report");
    if (c->dropRequester && c->reported) g_run->failures.push_back(c->name + ": reported to a requester that is gone");
    if (!c->problem.empty()) g_run->failures.push_back(c->name + ": " + c->problem);
  }
  for (const auto& f : g_run->failures) result += f + "\n";
  if (result.empty()) result = "ok";
  std::printf("http page: %s\n", result.c_str());
  EM_ASM({ Module.zwHttpResult = UTF8ToString($0); }, result.c_str());
}

void Frame() {
  ++g_framesRun;
  g_run->engine->RunFrame();
  const double elapsed = emscripten_get_now() - g_run->started;
  bool waiting = false;
  // The dropped ones get the time of their (late) reply and more to report wrongly.
  for (const auto& c : g_run->cases) waiting = waiting || (c->dropRequester ? elapsed < 3500 : !c->reported);
  if (!waiting || elapsed > 15000) {
    emscripten_cancel_main_loop();
    Finish();
  }
}

}  // namespace

int main() {
  g_run = new Run();
  zw::EngineDef def;
  def.headless = true;
  def.dataDir = "/tmp/zw-http-page";
  g_run->engine = std::make_unique<zw::Engine>(def);
  zw::net::Http* http = zw::net::Http::Current();
  if (!http) {
    EM_ASM({ Module.zwHttpResult = "no net module"; });
    return 0;
  }
  const std::string origin = Origin();
  auto add = [&](std::string name, HttpRequest r, std::string (*judge)(const HttpResponse&), bool drop = false) {
    auto c = std::make_unique<Case>();
    c->name = std::move(name);
    c->request = std::move(r);
    c->judge = judge;
    c->dropRequester = drop;
    g_run->cases.push_back(std::move(c));
  };
  add("GET 200", {.url = origin + "/ok"}, [](const HttpResponse& r) -> std::string {
    return !r.failed && r.status == 200 && r.body == "hello" ? "" : "status " + std::to_string(r.status) + " body '" + r.body + "' " + r.error;
  });
  add("GET 404 is a reply", {.url = origin + "/missing"}, [](const HttpResponse& r) -> std::string {
    return !r.failed && r.status == 404 ? "" : "status " + std::to_string(r.status) + " failed " + std::to_string(r.failed);
  });
  add("POST echoes body and header",
      {.method = "POST", .url = origin + "/echo", .headers = {{"X-Zw-Test", "yes"}}, .body = "{\"a\":1}"},
      [](const HttpResponse& r) -> std::string {
        return !r.failed && r.status == 200 && r.body == "yes {\"a\":1}" ? "" : "status " + std::to_string(r.status) + " body '" + r.body + "'";
      });
  add("reply over the cap fails", {.url = origin + "/big", .maxReplyBytes = 1000}, [](const HttpResponse& r) -> std::string {
    return r.failed && r.error.find("longer than 1000") != std::string::npos && r.body.empty() ? "" : "failed " + std::to_string(r.failed) + " error '" + r.error + "' body " + std::to_string(r.body.size());
  });
  add("time-out fails", {.url = origin + "/slow", .totalTimeoutMs = 300}, [](const HttpResponse& r) -> std::string {
    return r.failed && r.status == 0 && r.error.find("timed out") != std::string::npos ? "" : "failed " + std::to_string(r.failed) + " error '" + r.error + "'";
  });
  add("refused fails", {.url = "http://127.0.0.1:9/"}, [](const HttpResponse& r) -> std::string {
    return r.failed && r.status == 0 && !r.error.empty() ? "" : "failed " + std::to_string(r.failed) + " status " + std::to_string(r.status);
  });
  add("only http and https", {.url = "ftp://127.0.0.1/x"}, [](const HttpResponse& r) -> std::string {
    return r.failed && r.error.find("only http and https") != std::string::npos ? "" : "error '" + r.error + "'";
  });
  // Gone at the end of the first frame, two seconds before its reply.
  add("a requester gone hears nothing", {.url = origin + "/slow"}, nullptr, true);

  zw::World& world = g_run->engine->world();
  for (auto& c : g_run->cases) {
    zw::GameObject* o = world.CreateObject({.name = c->name});
    Requester* requester = o->AddComponent<Requester>();
    Case* raw = c.get();
    g_sending = true;
    const auto id = http->Send(requester, raw->request, [raw](const HttpResponse& r) {
      raw->reported = true;
      // Reports come in a later frame, never from inside Send().
      if (g_sending || g_framesRun == 0) raw->problem += "reported before a later frame; ";
      if (raw->judge) raw->problem += raw->judge(r);
    });
    g_sending = false;
    if (id == 0) raw->problem = "not sent";
    if (raw->dropRequester) world.Destroy(o);
  }
  g_run->started = emscripten_get_now();
  emscripten_set_main_loop(&Frame, 0, 0);
  return 0;
}
