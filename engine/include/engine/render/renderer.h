#pragma once
// The rendering module: owns the window and its OpenGL context (OpenGL 3.3
// core, or OpenGL ES 3.0), draws every enabled Camera each frame, then the
// overlay quads, and presents the picture.
//
// Everything is drawn into an off-screen image of the screen's size, which is
// copied to the window at the end of the frame; a headless run (no window)
// therefore gives the same picture, and screenshots can be taken at any time
// between frames. With a render scale below 1 or anti-aliasing the cameras
// draw into a scene image of their own first, which is stretched (and
// smoothed) onto that image under the overlay. When no window or context can be made the module logs one
// error and the game runs without drawing.
//
// Overlay quads (screen space, for the interface toolkit):
//   - Submit them any time during a frame, up to and including the Render
//     hooks; they are drawn over the cameras' pictures at the end of that
//     frame, ordered by OverlayQuad::depth, and then forgotten: submit the
//     quads again every frame.
//   - Make the images with Texture::CreateFromRGBA / Update, or use a
//     RenderTexture's texture().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/module.h"
#include "engine/render/overlay.h"

namespace zw {

class Camera;
class Engine;
class Texture;
struct EngineDef;

class Renderer : public EngineModule {
 public:
  Renderer(Engine& engine, const EngineDef& config);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The current engine's renderer, or nullptr.
  static Renderer* Current();
  static Renderer* Get() { return Current(); }  // the older name

  const char* name() const override { return "render"; }
  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;
  void OnSceneUnload() override;

  // True when a context exists and frames are drawn.
  bool ready() const;
  bool headless() const;
  // Size of the screen image in pixels.
  int width() const;
  int height() const;
  // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." or "" without a context.
  const std::string& description() const;

  // ---- pictures
  // The last finished frame as a PNG file (rows as on screen); false with a
  // warning when there is no picture or the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  // The last finished frame: width * height RGBA pixels, rows from the top.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // ---- drawing
  void SubmitOverlayQuad(const OverlayQuad& quad);
  int pendingOverlayQuads() const;
  // Draws one camera now into its target (see Camera::RenderOnce).
  void RenderCamera(Camera& camera);

  // ---- resting and drawing on demand
  // When nothing in the scene changed since the frame before, the kept
  // picture of the scene is used instead of drawing it again, and when the
  // overlay did not change either, nothing is drawn or presented: the
  // pictures are the same, the work is not. On unless switched off (for
  // benchmarks that compare).
  //
  // With drawing on demand (headless scripted runs), a frame is drawn only
  // after RequestFrame(); the others draw nothing and the screen image keeps
  // the last frame drawn (lastFrameDrawn() then reads false).
  void SetKeepStillPictures(bool on);
  void SetDrawOnDemand(bool on);
  bool drawOnDemand() const;
  // Draws the frame that runs next (or the one running, before its render phase).
  void RequestFrame();
  // True when the screen image holds the last finished frame.
  bool lastFrameDrawn() const;

  // Resting while the game is not being played: the 3D scene is drawn only
  // every `interval`-th frame (at least 1, the default: every frame), and the
  // kept picture of the last one goes under the overlay in between, so slow
  // ambient motion runs at a lower rate while the overlay, input and the
  // simulation keep the full one. A requested frame (RequestFrame), a new
  // scene and a changed screen size draw the scene afresh at once. Needs kept
  // pictures (SetKeepStillPictures). At an interval above 1, frames that only
  // change the overlay over the kept picture are shown every third time (the
  // others are not presented: a third of the cost of showing pictures, while
  // input is still read every frame and shows on the next picture).
  void SetSceneFrameInterval(int interval);
  int sceneFrameInterval() const;

  // The share of the screen (0.5 to 1) the 3D picture is drawn at, stretched
  // over the screen under the interface, which keeps the full resolution.
  // Fixed by SetRenderScale; with 0 (EngineDef::renderScale) the renderer
  // chooses it from a short warm-up ten frames into the first game played
  // (SetSceneFrameInterval 1) and adjusts it
  // when play stops (a game over, a pause, a menu: SetSceneFrameInterval
  // above 1 after 1), from the intervals between the frames shown in play.
  void SetRenderScale(float scale);
  float renderScale() const;

  // An image file under the assets folder ("textures/wood.png"), loaded once
  // and shared. Null (with one warning) when it is missing, unreadable or the
  // path leaves the assets folder.
  std::shared_ptr<Texture> LoadTexture(const std::string& assetPath);

  struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int instancedDraws = 0;  // draw calls that drew several objects alike at once
    int triangles = 0;
    int shadowCasters = 0;
    int shadowReused = 0;  // shadow maps kept from an earlier frame (nothing in them moved)
    int shadowStaticDrawn = 0;  // shadow images drawn whole (the box or the sun changed, or most of the still casters)
    int shadowStaticPatched = 0;  // shadow images drawn again only where their still casters changed
    int shadowMovingDrawn = 0;  // moving casters drawn (the map redrawn only around them)
    int particles = 0;
    int overlayQuads = 0;
    int programSwitches = 0;   // lit program variants made current in the frame
    int programsCompiled = 0;  // lit program variants compiled in the frame (first use)
    bool sceneDrawn = false;   // a camera drew the 3D scene afresh into the screen image
    bool sceneReused = false;  // the kept picture of the scene was used (nothing had changed, or resting)
    bool presented = false;    // the frame was drawn and shown (false when it was already on screen)
    float renderScale = 1;     // the share of the screen's width and height the 3D picture is drawn at
    // Showing pictures: a frame is shown at the start of the next one, so
    // these are of the picture shown at the start of this frame (0: none).
    double presentIntervalMs = 0;  // since the picture shown before it
    double presentMs = 0;          // the wait for the driver to finish it, and the copy to the window
    double presentedAt = 0;        // when it was shown: steady-clock seconds
    // Lap timers: the main thread's time issuing each pass (the software
    // driver transforms and sorts the triangles here; its own threads shade
    // the pixels afterwards, while the next frame runs).
    double shadowMs = 0;   // the sun's shadow map
    double opaqueMs = 0;   // opaque objects
    double skyMs = 0;      // the sky
    double overlayMs = 0;  // the interface
    double postMs = 0;     // the 3D picture scaled onto the screen (and its edges smoothed)
  };
  // What the last frame drew.
  const FrameStats& stats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zw
