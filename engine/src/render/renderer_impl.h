#pragma once
// Inside the renderer: the context, the programs, the passes and the reused
// per-frame lists (kept as members so a steady frame allocates nothing).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/render/overlay.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "render/gpu_mesh.h"
#include "render/render_scale.h"
#include "render/shader.h"
#include "render/shader_sources.h"
#include "render/shadow_box.h"
#include "render/shadow_casters.h"

namespace zw {

class Camera;
class Light;
class MeshRenderer;
class RenderSettings;

// One compiled variant of the lit program (lit_variants.cpp).
struct LitProgram {
  GLuint id = 0;  // 0: the variant failed to compile
  GLint viewProj, shadowMatrix, uvTransform, color, greyscale, flipV, texture, ambient, cameraPos,
      sunDirection, sunColor, shadowStrength, shadowBias, shadowTexel, shadowMap, lightPosition, lightColor, lightSpot,
      lightParams, specular, shininess, fogColor, fogParams;
  uint64_t pass = 0;  // the camera pass whose shared values it holds
};

// The features a lit variant is compiled for, packed in a key: the
// material's texture, lighting, shadow and highlight, how many extra lights
// reach the object (0 to kMaxExtraLights), the scene's fog mode (0 to 3) and
// whether its shadow edges are soft (four filtered taps instead of one).
// An unlit object takes no shadow, highlight or lights.
uint32_t LitVariantKey(bool texture, bool lit, bool shadow, bool specular, int lights, int fogMode,
                       bool softShadow = false);
// The #define lines of a key's variant.
std::string LitVariantDefines(uint32_t key);

// The values every object of a camera pass shares.
struct LitPassValues {
  Mat4 viewProj{1}, shadowMatrix{1};
  Vec3 ambient{0}, cameraPos{0}, sunDirection{0, 1, 0}, sunColor{0}, fogColor{0}, fogParams{0};
  float shadowStrength = 0, shadowBias = 0, shadowTexel = 1.0f / 1024;
};
struct DepthProgram {
  GLuint id = 0;
  GLint mvp;
};
struct SkyProgram {
  GLuint id = 0;
  GLint top, bottom, invViewProj, byElevation, ndcUp;
};
struct OverlayProgram {
  GLuint id = 0;
  GLint pixelToClip, texture;
};
struct PostProgram {
  GLuint id = 0;
  GLint pixelToUV, texel;
};
struct ParticleProgram {
  GLuint id = 0;
  GLint viewProj, cameraRight, cameraUp, cameraPos, fogMode, fogColor, fogParams;
};

// Fog, ambient light and shadow distance for a frame.
struct Environment {
  Vec3 ambient{0.35f, 0.37f, 0.42f};
  int fogMode = 0;  // as the shaders take it
  Vec3 fogColor{0.7f, 0.75f, 0.8f};
  Vec3 fogParams{10, 100, 0.02f};
  float shadowDistance = 40;
};

struct DrawItem {
  MeshRenderer* renderer;
  const GpuMesh* mesh;
  Mat4 model;
  float distance;
  Vec3 centre{0};  // world bounds
  float radius = 0;
  uint32_t order = 0;  // enabling order among the drawn objects
  int lightCount = 0;
  uint8_t lights[kMaxExtraLights] = {};  // indices into Impl::lights
};

// A light other than the sun, as the lit shader takes it.
struct ExtraLight {
  Vec4 position;  // w 0: a direction towards the light
  Vec3 color;
  Vec4 spot;      // spot direction and cosine of the outer angle (w -2: no cone)
  Vec2 params;    // 1 / range^2, cosine of the inner angle
  float reach;    // range (-1: everywhere)
};

struct OverlayVertex {
  float x, y, u, v, r, g, b, a, grey;
};
struct ParticleVertex {
  float x, y, z, cx, cy, r, g, b, a, size;
};

struct Renderer::Impl {
  // ---- context (window.cpp)
  bool Start(Engine& engine, const EngineDef& config);
  void Shutdown();
  void CheckDrawableSize();
  void Present();

  // ---- passes
  bool CreatePrograms(std::string& error);
  void DestroyPrograms();
  // lit_variants.cpp: the variant of a key, compiled on first use (nullptr
  // when it does not compile; that is logged once).
  LitProgram* LitVariant(uint32_t key);
  // Makes `program` current with this pass's shared values.
  void UseLitVariant(LitProgram& program);
  void DestroyLitVariants();
  void DrawCamera(Camera& camera);
  // The sun and the other enabled lights (lights) for a camera's pass.
  void CollectLights(const Vec4 planes[6]);
  // Picks the item's lights from lights.
  void PickLights(DrawItem& item, Vec3 centre, float radius) const;
  void ClearScreenIfNothingDrew();
  Environment CurrentEnvironment() const;
  // shadow_pass.cpp: fills shadowMatrix; false when no shadow is drawn.
  bool DrawShadowMap(Camera& camera, const Light& sun, const Environment& env, Mat4& shadowMatrix);
  // particle_pass.cpp
  void DrawParticles(const Camera& camera, const Mat4& viewProj, const Environment& env);
  // overlay_pass.cpp
  void DrawOverlay(const std::vector<OverlayQuad>& list);
  // post_pass.cpp: the scene image, made (or remade) at the screen's size
  // times `scale`; false when it cannot be made.
  bool EnsureSceneImage(float scale);
  // Clears the scene image when the first camera drawing into it leaves
  // part of it as it was.
  void PrepareSceneImage();
  // Draws the scene image onto the screen image (scaled, edges smoothed).
  // Sampling an image the driver is still drawing waits for it, so in a
  // window a frame that drew its scene leaves this and its interface to the
  // start of the next frame (just before showing it), when the driver's
  // threads have had the wait between frames to finish the drawing:
  // FinishDeferredFrame does it then, or earlier when the picture is read.
  // `into` another image of the screen's size instead of the screen image.
  void ComposeScene(RenderTexture* into = nullptr);
  void FinishDeferredFrame();
  // Puts the kept scene image back onto the screen image (RestoreScenePicture).
  void ComposeKeptPicture();
  // The warm-up of an automatic render scale: the scene drawn at two scales.
  void WarmUpRenderScale();

  Engine* engine = nullptr;
  bool headless = true;
  bool ready = false;
  bool ownsVideo = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  uint64_t contextSerial = 0;
  GlslDialect dialect = GlslDialect::Core330;
  std::string description;
  std::string assetsDir = "assets";
  int width = 0;
  int height = 0;

  // Every camera without a target draws here. It is kept in the window's
  // layout, so showing it (Present) and copying it to and from the kept
  // picture are plain copies.
  RenderTexture screen;
  static constexpr RenderTextureDef kScreenLayout{.windowLayout = true};
  bool cameraDrewThisFrame = false;
  // With a render scale below 1 or anti-aliasing, cameras without a target
  // draw into the scene image, which is then drawn onto the screen image
  // (ComposeScene). It also stands as the kept picture of the scene: keeping
  // it copies nothing, and putting it back is that same drawing, so neither
  // waits for the driver to finish the scene.
  RenderTexture sceneImage;
  RenderTexture* cameraScreen = &screen;  // where cameras without a target draw now
  bool postOn = false;                    // this frame's cameras draw into the scene image
  bool keptInSceneImage = false;          // the kept picture is the scene image
  RenderTexture composed;                 // at rest: the kept picture as ComposeScene draws it
  bool composedFresh = false;             // composed holds the scene image's picture
  bool composeNeeded = false;             // this frame drew the scene image: it goes onto the screen
  bool composeDeferred = false;           // the screen image waits for FinishDeferredFrame
  std::vector<OverlayQuad> deferredQuads;  // the interface of that frame
  double deferredPostMs = 0, deferredOverlayMs = 0;  // its lap times, counted in the frame that finished it
  AntiAlias antiAlias = AntiAlias::Off;
  bool softShadows = true;
  RenderScaleGovernor scaleGovernor;
  int playFrames = 0;  // frames in a row drawn at every frame (play)
  double lastPresentSeconds = 0;    // when the last picture was shown (0: none yet)
  uint64_t lastPresentFrame = 0;    // the frame that showed it
  double presentIntervalMs = 0, presentMs = 0, presentedAt = 0;  // of the picture shown at the start of this frame

  // ---- resting (frame_reuse.cpp)
  uint64_t SceneSignature();
  uint64_t OverlaySignature() const;
  bool KeepScenePicture();     // screen -> kept
  void RestoreScenePicture();  // kept -> screen
  RenderTexture kept;          // the 3D picture of a still scene, without the overlay
  bool keepStill = true;  // SetKeepStillPictures
  bool keptValid = false;
  uint64_t keptSignature = 0;
  Renderer::FrameStats keptStats;  // what drawing the kept picture took
  uint64_t lastSceneSignature = 0;
  uint64_t lastOverlaySignature = 0;
  bool screenShowsLastFrame = false;  // the screen image holds the last finished frame
  bool sceneReused = false;           // this frame puts the kept picture back
  int presentsSkipped = 0;
  int sceneInterval = 1;       // SetSceneFrameInterval
  int framesSinceSceneDrawn = 0;  // counted up to sceneInterval
  bool requestedThisFrame = false;  // RequestFrame was called for this frame
  int framesSinceShown = 0;  // at rest, frames that only change the overlay are shown every third frame
  // At rest, a frame that draws the scene only starts the drawing (into the
  // kept picture) and the next frame shows it, so the software rasteriser's
  // work runs while the first one waits for its end instead of within it.
  bool showSceneLater = false;  // this frame drew the scene and is not shown
  bool showSceneNow = false;    // the frame before drew the scene: this one shows it
  bool presentPending = false;  // a finished frame waits to be shown at the next BeginFrame

  // ---- drawing on demand
  bool drawOnDemand = false;
  bool frameRequested = false;
  bool skippingFrame = false;  // this frame draws nothing
  bool lastFrameDrawn = true;  // the cleared screen before the first frame counts

  std::unordered_map<uint32_t, LitProgram> litVariants;
  LitPassValues litPass;
  uint64_t litPassSerial = 0;  // counts camera passes
  DepthProgram depth;
  SkyProgram sky;
  OverlayProgram overlay;
  ParticleProgram particle;
  PostProgram post, postFxaa;
  GLuint emptyVao = 0;
  std::shared_ptr<Texture> white;
  MeshCache meshes;

  // shadow map (shadow_pass.cpp): casters that stood still for a while are
  // drawn into a kept static image, sampled as it is when none moves; while
  // casters move, a second map is sampled, redrawn only around them
  bool CreateShadowMaps(std::string& error);
  void DestroyShadowMaps();
  // True when the caster's world matrix and mesh stayed the same for a while
  // (a caster first seen counts as still until it moves).
  bool CasterIsStill(const DrawItem& item);
  // Clears a shadow map (or only the patch of it) and draws the casters.
  void DrawCasters(GLuint fbo, const std::vector<const DrawItem*>& items, const Mat4& lightViewProj,
                   const TexelRect* patch);
  struct CasterHistory {
    uint32_t generation = 0;  // of the MeshRenderer in this slot; another one starts afresh
    Mat4 model{0};
    const GpuMesh* mesh = nullptr;
    uint64_t seenFrame = 0;   // the frame it was last compared in
    uint64_t movedFrame = 0;  // the last frame it had moved in
    bool moved = false;       // it moved at all since it was first seen
  };
  std::vector<CasterHistory> casterHistory;  // by the MeshRenderer's handle slot
  ShadowBoxTracker shadowBoxes;
  GLuint shadowStaticFbo = 0, shadowStaticTexture = 0;  // the still casters alone
  GLuint shadowFbo = 0, shadowMovingTexture = 0;        // the still and the moving casters
  GLuint shadowTexture = 0;  // the one the lit pass samples this frame: one of the two
  int shadowSize = 1024;  // set from the screen size at start (ShadowMapSize)
  uint64_t shadowStaticSignature = 0;  // of the box and the still casters in the static image
  uint64_t shadowStaticBoxSignature = 0;  // of its box alone
  ShadowCasterSet shadowStaticHeld;  // its still casters
  bool shadowStaticValid = false;
  // The moving map: the still casters of shadowMovingStaticSignature, with
  // the moving ones of shadowSignature (shadowMovingPrev).
  uint64_t shadowMovingStaticSignature = 0;
  uint64_t shadowSignature = 0;
  uint64_t shadowMovingBoxSignature = 0;
  ShadowCasterSet shadowMovingHeld;  // its still casters
  bool shadowValid = false;
  ShadowCasterSet shadowMovingPrev;  // the moving casters it holds
  ShadowCasterSet shadowMovingSet;   // this frame's moving casters
  std::vector<TexelRect> shadowPatches;  // the patches one drawing of it takes
  std::vector<TexelRect> shadowStillTexels, shadowMovingTexels;  // each caster's, this frame
  std::vector<const DrawItem*> shadowStill;
  std::vector<const DrawItem*> shadowMoving;
  std::vector<const DrawItem*> shadowPatch;  // what one drawing of a map takes
  ShadowCasterSet shadowStillSet;            // this frame's still casters

  // per-frame lists
  std::vector<Camera*> cameras;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<DrawItem> casters;
  // Opaque objects that look the same and share a mesh are drawn in one
  // instanced call (scene_pass.cpp): their indices into `opaque` batch by
  // batch, each batch's size, and the per-instance matrices.
  std::vector<uint32_t> batchItems;
  std::vector<uint32_t> batchSizes;
  std::vector<uint8_t> batched;
  std::vector<float> instanceData;
  GLuint instanceVbo = 0;
  std::vector<ExtraLight> lights;
  const Light* sun = nullptr;
  std::vector<OverlayQuad> quads;
  std::vector<uint64_t> quadOrder;
  std::vector<OverlayVertex> overlayVertices;
  GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
  int overlayIboQuads = 0;
  std::vector<ParticleVertex> particleVertices;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  int particleIboQuads = 0;

  std::unordered_map<std::string, std::shared_ptr<Texture>> textures;

  Renderer::FrameStats stats;     // last finished frame
  Renderer::FrameStats building;  // the frame being drawn
  uint64_t frame = 0;
};

// Seconds on a steady clock, for lap timers.
double LapSeconds();

// The shadow map's side for a screen: about a texel per pixel across.
int ShadowMapSize(int width, int height);

// Makes sure an index buffer holds the two triangles of `quads` quads
// (0 1 2, 0 2 3 per quad); grows it when needed.
void EnsureQuadIndices(GLuint& ibo, int& capacityQuads, int quads);

}  // namespace zw
