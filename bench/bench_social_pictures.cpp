// Social pictures: the frame cost while ten pictures (128 x 128 JPEG, served
// over loopback) download and decode, reported as the longest and the mean
// frame (goal: no frame over 16 ms; decoding is bounded by a per-frame
// budget), and heap allocations in an idle frame of the social manager
// (goal 0).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "social/player_facebook.h"
#include "support/alloc_counter.h"

namespace {

// Fills the image with a varying byte pattern, so neighbouring pixels differ and the JPEG is not
// that of a flat colour: byte 128 is 128 * 37 = 4736, cut to 128, xor 128 >> 7 = 1, giving 129.
std::string Jpeg(int side) {
  std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) ^ (i >> 7));
  std::string out;
  // stb may call the writer several times with pieces of the file, so each call appends. The
  // lambda captures nothing because stb takes a plain function pointer; the string travels through
  // ctx.
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, side, side, 3, pixels.data(), 90);
  return out;
}

struct Rig {
  explicit Rig(const std::string& graphUrl) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zw-bench-social-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the engine is created with this directory.
    std::ofstream(dir + "/config.json") << nlohmann::json{{"social", {{"graphUrl", graphUrl}}}}.dump();
    zw::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.dataDir = dir;
    cfg.assetsDir = ZW_ASSETS;
    cfg.skipModules = {"audio", "physics"};
    engine = std::make_unique<zw::Engine>(cfg);
    zw::ObjectDef def;
    def.name = "Social";
    // Inactive until the component is attached, so activation finds the object complete.
    def.active = false;
    zw::GameObject* o = engine->world().CreateObject(def);
    fb = o->AddComponent<PlayerFacebook>();
    o->SetActive(true);
    engine->RunFrame();
  }
  ~Rig() {
    // The engine goes first: members outlive the destructor body, so without this reset it would
    // still be alive while its data directory is deleted. The error_code overload keeps a failed
    // removal from throwing here.
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  std::unique_ptr<zw::Engine> engine;
  // Owned by its object in the engine's world, so it is valid only while the engine lives.
  PlayerFacebook* fb = nullptr;
};

void BM_TenPicturesDownloadAndDecode(benchmark::State& state) {
  httplib::Server server;
  const std::string picture = Jpeg(128);
  server.Get(R"(/([^/]+)/picture)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(picture, "image/jpeg");
  });
  // Binding before the thread starts makes the port known here, and the system picks a free one.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    // The inner scope destroys the engine while the server still runs; only then is the server
    // stopped.
    Rig rig("http://127.0.0.1:" + std::to_string(port));
    double longest = 0, longestDecoding = 0, total = 0;
    uint64_t frames = 0;
    int round = 0;
    // The round number makes every id new, p0-0 to p19-9 over 20 iterations, so no picture is
    // requested twice.
    for (auto _ : state) {
      int delivered = 0;
      for (int i = 0; i < 10; ++i)
        rig.fb->GetPicture("p" + std::to_string(round) + "-" + std::to_string(i), [&](const SpriteRef&) { ++delivered; });
      ++round;
      // Leaves only after all ten callbacks have run, so none is left holding a reference to this
      // iteration's counter.
      while (delivered < 10) {
        const int before = delivered;
        const auto start = std::chrono::steady_clock::now();
        rig.engine->RunFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, ms);
        if (delivered != before) longestDecoding = std::max(longestDecoding, ms);
        total += ms;
        ++frames;
      }
    }
    state.counters["max_frame_ms"] = longest;
    // The longest frame that decoded a picture.
    state.counters["max_decode_frame_ms"] = longestDecoding;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["frames_per_ten"] = static_cast<double>(frames) / static_cast<double>(round ? round : 1);
  }
  // Stopping makes the listen call return so the thread can be joined; destroying a joinable
  // thread would end the process.
  server.stop();
  serving.join();
}
BENCHMARK(BM_TenPicturesDownloadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IdleFrameAllocations(benchmark::State& state) {
  Rig rig("https://graph.invalid");
  for (int i = 0; i < 10; ++i) rig.engine->RunFrame();
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    // Calls the component directly instead of running a frame, so the count leaves out the other
    // modules.
    rig.fb->Update();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(zw_bench::AllocCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_IdleFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
