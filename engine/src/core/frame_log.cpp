/*
 * Writes one tab-separated row per frame with its times, allocation counts and render figures.
 * BeginFrame stores the starting readings and EndFrame turns them into differences, so the two
 * must be called in pairs; while no file is open both do nothing.
 */
#include "engine/frame_log.h"

#include <time.h>

#include <chrono>

#include "engine/alloc_count.h"
#include "engine/engine.h"

namespace zw {
namespace {
FrameLog::StateSource g_stateSource = nullptr;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FrameLog::~FrameLog() { Close(); }

void FrameLog::SetStateSource(StateSource source) { g_stateSource = source; }

// Sums the CPU time of all the process's threads, so cpu_ms can exceed wall_ms.
double FrameLog::ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool FrameLog::Open(const std::string& path, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the frame log '" + path + "'";
    return false;
  }
  // The column order here must match the arguments of the fprintf in EndFrame.
  std::fputs("frame\tscene\tstate\twall_ms\tcpu_ms\tallocs\tdriver_allocs\tdrawn\tscale\tpresent_ms\tshow_ms\t"
             "shadow_ms\topaque_ms\tsky_ms\toverlay_ms\tpost_ms\n",
             file_);
  return true;
}

void FrameLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void FrameLog::BeginFrame() {
  if (!file_) return;
  const alloc::Counts a = alloc::MainThread();
  allocStart_ = a.total;
  driverStart_ = a.driver;
  // CPU time counts from the end of the frame before: the drivers' threads
  // go on drawing a frame while the main thread waits for the next one.
  if (!cpuStarted_) {
    cpuStart_ = ProcessCpuSeconds();
    cpuStarted_ = true;
  }
  wallStart_ = WallSeconds();
}

void FrameLog::EndFrame(Engine& engine, bool drawn) { EndFrame(engine, drawn, RenderFigures{}); }

void FrameLog::EndFrame(Engine& engine, bool drawn, const RenderFigures& r) {
  if (!file_) return;
  const double wall = WallSeconds() - wallStart_;
  const double cpuNow = ProcessCpuSeconds();
  const double cpu = cpuNow - cpuStart_;
  // The next frame's CPU time starts here, leaving no gap between rows: readings of 2.000 and
  // 2.012 seconds give 12.000 ms, and the next row counts from 2.012.
  cpuStart_ = cpuNow;
  // Read before the state source and fprintf run, so allocations they make stay out of this row;
  // the next BeginFrame takes a new baseline, which keeps them out of that one too.
  const alloc::Counts a = alloc::MainThread();
  const char* state = g_stateSource ? g_stateSource() : nullptr;
  std::fprintf(file_, "%d\t%s\t%s\t%.3f\t%.3f\t%llu\t%llu\t%d\t%.2f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n",
               engine.time().frameCount(), engine.world().currentSceneName().c_str(), state && *state ? state : "-",
               wall * 1000.0, cpu * 1000.0, static_cast<unsigned long long>(a.total - allocStart_),
               static_cast<unsigned long long>(a.driver - driverStart_), drawn ? 1 : 0, static_cast<double>(r.scale),
               r.presentMs, r.showMs, r.shadowMs, r.opaqueMs, r.skyMs, r.overlayMs, r.postMs);
}

}  // namespace zw
