// The renderer's GL programs and the fixed GPU objects they use.
#include <vector>

#include "render/gl_context.h"
#include "render/renderer_impl.h"
#include "render/vertex_layout.h"

namespace zw {
namespace {

GLuint Build(ShaderId id, GlslDialect dialect, std::string& error) {
  const ShaderSource& s = GetShaderSource(id);
  GLuint p = BuildProgram(s.vertex, s.fragment, dialect, error);
  if (!p) error = std::string(s.name) + " " + error;
  return p;
}

// A vertex array for quads whose vertices are refilled every frame: its own
// vertex buffer and the shared quad index layout, with room for 256 quads.
void CreateQuadVertexArray(GLuint& vao, GLuint& vbo, GLuint& ibo, int& iboQuads, GLsizei stride,
                           std::initializer_list<GLint> sizes) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  EnsureQuadIndices(ibo, iboQuads, 256);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  SetFloatAttributes(stride, sizes);
}

}  // namespace

void EnsureQuadIndices(GLuint& ibo, int& capacityQuads, int quads) {
  if (quads <= capacityQuads) return;
  int capacity = capacityQuads > 0 ? capacityQuads : 256;
  while (capacity < quads) capacity *= 2;
  std::vector<uint32_t> indices;
  indices.reserve(static_cast<size_t>(capacity) * 6);
  for (uint32_t q = 0; q < static_cast<uint32_t>(capacity); ++q) {
    uint32_t b = q * 4;
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  if (!ibo) glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  capacityQuads = capacity;
}

bool Renderer::Impl::CreatePrograms(std::string& error) {
  // The lit program is compiled per variant when first needed; the plainest
  // one now, so that a driver that cannot take it fails at start.
  if (!LitVariant(LitVariantKey(false, true, false, false, 0, 0))) {
    error = "lit program: does not compile (see the log)";
    return false;
  }
  depth.id = Build(ShaderId::Depth, dialect, error);
  if (!depth.id) return false;
  sky.id = Build(ShaderId::Sky, dialect, error);
  if (!sky.id) return false;
  overlay.id = Build(ShaderId::Overlay, dialect, error);
  if (!overlay.id) return false;
  particle.id = Build(ShaderId::Particle, dialect, error);
  if (!particle.id) return false;
  {
    const ShaderSource& s = GetShaderSource(ShaderId::Post);
    post.id = BuildProgram(s.vertex, s.fragment, dialect, error);
    if (!post.id) return false;
    postFxaa.id = BuildProgram(s.vertex, s.fragment, dialect, error, "#define ZW_FXAA 1\n");
    if (!postFxaa.id) return false;
    for (PostProgram* p : {&post, &postFxaa}) {
      p->pixelToUV = glGetUniformLocation(p->id, "uPixelToUV");
      p->texel = glGetUniformLocation(p->id, "uTexel");
      glUseProgram(p->id);
      glUniform1i(glGetUniformLocation(p->id, "uScene"), 0);
    }
    glUseProgram(0);
  }

#define ZW_LOC(prog, field, name) prog.field = glGetUniformLocation(prog.id, name)
  ZW_LOC(depth, mvp, "uMVP");
  ZW_LOC(sky, top, "uTop");
  ZW_LOC(sky, bottom, "uBottom");
  ZW_LOC(sky, invViewProj, "uInvViewProj");
  ZW_LOC(sky, byElevation, "uByElevation");
  ZW_LOC(sky, ndcUp, "uNdcUp");
  ZW_LOC(overlay, pixelToClip, "uPixelToClip");
  ZW_LOC(overlay, texture, "uTexture");
  ZW_LOC(particle, viewProj, "uViewProj");
  ZW_LOC(particle, cameraRight, "uCameraRight");
  ZW_LOC(particle, cameraUp, "uCameraUp");
  ZW_LOC(particle, cameraPos, "uCameraPos");
  ZW_LOC(particle, fogMode, "uFogMode");
  ZW_LOC(particle, fogColor, "uFogColor");
  ZW_LOC(particle, fogParams, "uFogParams");
#undef ZW_LOC

  // Texture unit 0: the overlay's image.
  glUseProgram(overlay.id);
  glUniform1i(overlay.texture, 0);
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  white = std::make_shared<Texture>();
  white->CreateFromRGBA(1, 1, whitePixel);

  if (!CreateShadowMaps(error)) return false;

  // Overlay and particle vertex layouts (buffers are filled every frame).
  CreateQuadVertexArray(overlayVao, overlayVbo, overlayIbo, overlayIboQuads, sizeof(OverlayVertex),
                        {2, 2, 4, 1});  // position, uv, colour, grey
  CreateQuadVertexArray(particleVao, particleVbo, particleIbo, particleIboQuads, sizeof(ParticleVertex),
                        {3, 2, 4, 1});  // centre, corner, colour, size
  glGenBuffers(1, &instanceVbo);  // per-instance matrices, refilled every camera pass
  glBindVertexArray(0);
  return true;
}

void Renderer::Impl::DestroyPrograms() {
  if (gl::CurrentContext() == 0) return;
  DestroyLitVariants();
  for (GLuint* p : {&depth.id, &sky.id, &overlay.id, &particle.id, &post.id, &postFxaa.id}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  for (GLuint* a : {&emptyVao, &overlayVao, &particleVao}) {
    if (*a) glDeleteVertexArrays(1, a);
    *a = 0;
  }
  for (GLuint* b : {&overlayVbo, &overlayIbo, &particleVbo, &particleIbo, &instanceVbo}) {
    if (*b) glDeleteBuffers(1, b);
    *b = 0;
  }
  overlayIboQuads = particleIboQuads = 0;
  DestroyShadowMaps();
}

}  // namespace zw
