// Audio mixing per frame with what a throw in a windy level sounds like:
// the music, the wind loop and three sounds (a whoosh, a chime and a thud,
// each started again as soon as it ends), on SDL's dummy driver.
//
//   BM_AudioMixOneFrame      the module's mix of one 1/60 s frame (735
//                            samples at 44.1 kHz) of every sounding channel
//   BM_AudioFrameCapturing   a whole engine frame with the audio module
//                            capturing: the sources' updates, the module's
//                            end of frame and the frame's mix
//
// Both report heap allocations per frame (target 0: the channels, clips and
// the capture buffer are made before the frames run).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "support/alloc_counter.h"

namespace {

struct Rig {
  std::unique_ptr<zw::Engine> engine;
  zw::Audio* audio = nullptr;
  std::vector<zw::AudioSource*> effects;  // restarted when they end
};

zw::AudioSource* Source(zw::World& w, const char* clip, bool loop, bool music, float volume) {
  zw::ObjectDef def;
  def.name = clip;
  zw::AudioSource* s = w.CreateObject(def)->AddComponent<zw::AudioSource>();
  s->SetClip(clip);
  s->SetLoop(loop);
  s->SetMusic(music);
  s->SetVolume(volume);
  s->Play();
  return s;
}

Rig MakeRig() {
  Rig r;
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.0f;
  cfg.skipModules = {"render", "ui", "physics"};
  r.engine = std::make_unique<zw::Engine>(cfg);
  r.audio = r.engine->GetModule<zw::Audio>();
  if (!r.audio || !r.audio->deviceOpen()) return r;
  zw::World& w = r.engine->world();
  Source(w, "music", true, true, 0.45f);
  Source(w, "wind", true, false, 0.55f);
  for (const char* clip : {"whoosh", "hit", "thud"}) r.effects.push_back(Source(w, clip, false, false, 0.8f));
  r.engine->RunFrame();
  return r;
}

void KeepEffectsPlaying(Rig& r) {
  for (zw::AudioSource* s : r.effects)
    if (!s->isPlaying()) s->Play();
}

void BM_AudioMixOneFrame(benchmark::State& state) {
  Rig r = MakeRig();
  if (!r.audio || !r.audio->deviceOpen()) {
    state.SkipWithError("no audio device (SDL's dummy driver is not available)");
    return;
  }
  const int samples = r.audio->captureRate() / 60;
  std::vector<float> buffer(static_cast<size_t>(samples));
  uint64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    const uint64_t before = zw_bench::AllocCount();
    r.audio->MixInto(buffer.data(), samples);
    allocs += zw_bench::AllocCount() - before;
    ++frames;
    benchmark::DoNotOptimize(buffer.data());
    state.PauseTiming();
    KeepEffectsPlaying(r);
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["samples_per_frame"] = samples;
}
BENCHMARK(BM_AudioMixOneFrame)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameCapturing(benchmark::State& state) {
  Rig r = MakeRig();
  if (!r.audio || !r.audio->deviceOpen()) {
    state.SkipWithError("no audio device (SDL's dummy driver is not available)");
    return;
  }
  // Room for every frame the benchmark may run, so capturing never grows the buffer.
  r.audio->StartCapture(3600);
  uint64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    KeepEffectsPlaying(r);
    const uint64_t before = zw_bench::AllocCount();
    r.engine->RunFrame();
    allocs += zw_bench::AllocCount() - before;
    ++frames;
    if (r.audio->captured().size() + 2000 > r.audio->captured().capacity()) {
      state.PauseTiming();
      r.audio->StartCapture(3600);
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_AudioFrameCapturing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
