#pragma once
// Inside the renderer: the context, the programs, the passes and the reused
// per-frame lists (kept as members so a steady frame allocates nothing).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/render/overlay.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "render/gpu_mesh.h"
#include "render/shader.h"
#include "render/shader_sources.h"

namespace zw {

class Camera;
class Light;
class MeshRenderer;
class RenderSettings;

struct LitProgram {
  GLuint id = 0;
  GLint model, normalMatrix, viewProj, shadowMatrix, uvTransform, color, lit, greyscale, hasTexture, flipV, texture,
      ambient, cameraPos, sunDirection, sunColor, shadowOn, shadowStrength, shadowBias, shadowTexel, shadowMap,
      lightCount, lightPosition, lightColor, lightSpot, lightParams, specular, shininess, fogMode, fogColor, fogParams;
};
struct DepthProgram {
  GLuint id = 0;
  GLint mvp;
};
struct SkyProgram {
  GLuint id = 0;
  GLint top, bottom, invViewProj, byElevation;
};
struct OverlayProgram {
  GLuint id = 0;
  GLint screenSize, texture;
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
  void DrawCamera(Camera& camera);
  void ClearScreenIfNothingDrew();
  Environment CurrentEnvironment() const;
  // shadow_pass.cpp: fills shadowMatrix; false when no shadow is drawn.
  bool DrawShadowMap(const Camera& camera, const Light& sun, const Environment& env, Mat4& shadowMatrix);
  // particle_pass.cpp
  void DrawParticles(const Camera& camera, const Mat4& viewProj, const Environment& env);
  // overlay_pass.cpp
  void DrawOverlay();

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

  RenderTexture screen;  // every camera without a target draws here
  bool cameraDrewThisFrame = false;

  LitProgram lit;
  DepthProgram depth;
  SkyProgram sky;
  OverlayProgram overlay;
  ParticleProgram particle;
  GLuint emptyVao = 0;
  std::shared_ptr<Texture> white;
  MeshCache meshes;

  // shadow map
  GLuint shadowFbo = 0;
  GLuint shadowTexture = 0;
  int shadowSize = 2048;

  // per-frame lists
  std::vector<Camera*> cameras;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<DrawItem> casters;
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

// Makes sure an index buffer holds the two triangles of `quads` quads
// (0 1 2, 0 2 3 per quad); grows it when needed.
void EnsureQuadIndices(GLuint& ibo, int& capacityQuads, int quads);

}  // namespace zw
