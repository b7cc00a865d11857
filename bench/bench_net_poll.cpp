// The network module's per-frame poll: its cost with five requests in flight
// (goal: at most 5 µs a frame) and heap allocations in an idle frame (goal 0).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/net/http.h"
#include "engine/world.h"
#include "support/alloc_counter.h"

namespace {

// Times Http::BeginFrame called straight from the benchmark loop, without running whole engine
// frames. Rig builds an engine that holds the Http module and one object to send from. One
// benchmark polls it with nothing sent, the other while a local server holds back the replies to
// five requests. Both divide the growth of the allocation count by the number of polls.
class Requester : public zw::Component {};

struct Rig {
  Rig() : engine(Config()) {
    // Config turns off the engine's own module creation, so Http has to be added before Current()
    // is read.
    engine.AddModule(std::make_unique<zw::net::Http>());
    http = zw::net::Http::Current();
    requester = engine.world().CreateObject({.name = "Requester"})->AddComponent<Requester>();
  }
  static zw::EngineConfig Config() {
    zw::EngineConfig cfg;
    cfg.createModules = false;
    return cfg;
  }
  zw::Engine engine;
  zw::net::Http* http = nullptr;
  Requester* requester = nullptr;
};

void BM_PollIdle(benchmark::State& state) {
  Rig rig;
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    rig.http->BeginFrame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(zw_bench::AllocCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_PollIdle);

void BM_PollFiveInFlight(benchmark::State& state) {
  httplib::Server server;
  std::atomic<bool> release{false};
  // Each handler loops until release is set, so no reply can finish a request while polls are
  // measured.
  server.Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content("ok", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    Rig rig;
    for (int i = 0; i < 5; ++i)
      rig.http->Send(rig.requester, {.url = "http://127.0.0.1:" + std::to_string(port) + "/hold", .totalTimeoutMs = 600000},
                     [](const zw::net::HttpResponse&) {});
    // At least 200 ms of polling, kept ahead of the first allocation reading so that connecting is
    // not counted.
    for (int i = 0; i < 200; ++i) {  // connected and waiting for their replies
      rig.http->BeginFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint64_t frames = 0;
    const uint64_t before = zw_bench::AllocCount();
    for (auto _ : state) {
      rig.http->BeginFrame();
      ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(zw_bench::AllocCount() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["in_flight"] = rig.http->InFlight();
  }
  // Must precede stop and join: a handler still looping would keep the serving thread from ending.
  release = true;
  server.stop();
  serving.join();
}
BENCHMARK(BM_PollFiveInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
