#pragma once
// The frame log: one line per frame for testers and benchmarks, tab-separated
// after a header line:
//   frame  scene  state  wall_ms  cpu_ms  allocs  driver_allocs  drawn
//   scale  present_ms  show_ms  shadow_ms  opaque_ms  sky_ms  overlay_ms  post_ms
// wall_ms is the frame's own work (without the wait for the next frame),
// cpu_ms the process CPU time of that work (every thread, the GL driver's
// included), allocs the main thread's heap allocations in the frame and
// driver_allocs the GL driver's part of them, drawn 1 when the 3D scene was
// drawn afresh (0 when the frame reused the last picture or drew nothing);
// then the renderer's figures (RenderFigures).
#include <cstdint>
#include <cstdio>
#include <string>

namespace zw {

class Engine;

class FrameLog {
 public:
  FrameLog() = default;
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Creates (or truncates) the file and writes the header; false with a
  // message in error when it cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return file_ != nullptr; }
  void Close();

  // Call right before a frame's work starts, and right after it ends; drawn
  // tells whether the frame drew its 3D scene afresh.
  void BeginFrame();
  // What the renderer reports of a frame (Renderer::FrameStats).
  struct RenderFigures {
    float scale = 1;         // the render scale of the 3D picture
    double presentMs = 0;    // interval since the picture before, on the frame that showed one
    double showMs = 0;       // what showing it took
    double shadowMs = 0, opaqueMs = 0, skyMs = 0, overlayMs = 0, postMs = 0;  // lap timers
  };
  void EndFrame(Engine& engine, bool drawn, const RenderFigures& render);
  void EndFrame(Engine& engine, bool drawn);  // without a renderer

  // The game's state for the state column ("Playing"); "-" when unset.
  using StateSource = const char* (*)();
  static void SetStateSource(StateSource source);

  // Process CPU time in seconds (every thread).
  static double ProcessCpuSeconds();

 private:
  std::FILE* file_ = nullptr;
  double wallStart_ = 0;
  double cpuStart_ = 0;
  bool cpuStarted_ = false;
  uint64_t allocStart_ = 0;
  uint64_t driverStart_ = 0;
};

}  // namespace zw
