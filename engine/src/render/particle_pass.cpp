// Particles: one camera-facing quad each, blended (or added) over the scene,
// tested against the depth of the opaque objects but not writing it.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

// A mask of -1 accepts even a layer outside 0 to 31; for other masks the range check comes first
// because shifting a 32-bit value by 32 or more is undefined. Mask 5 with layer 2 gives 5 >> 2 =
// 1, so it is drawn; layer 1 gives 2, whose low bit is 0, so it is not.
bool InLayerMask(int mask, int layer) {
  if (mask == -1) return true;
  if (layer < 0 || layer > 31) return false;
  return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

Vec4 Lerp(const Color& a, const Color& b, float t) { return glm::mix(a.ToVec4(), b.ToVec4(), t); }

}  // namespace

void Renderer::Impl::DrawParticles(const Camera& cam, const Mat4& viewProj, const Environment& env) {
  const auto& emitters = ParticleEmitter::AllEnabled();
  if (emitters.empty()) return;
  const Vec3 right = cam.transform().right();
  const Vec3 up = cam.transform().up();
  const Vec3 camPos = cam.transform().position();

  // Blended emitters first, then the additive ones.
  for (int pass = 0; pass < 2; ++pass) {
    const bool additive = pass == 1;
    particleVertices.clear();
    for (const ParticleEmitter* e : emitters) {
      if (e->additive != additive || e->particleCount() == 0) continue;
      if (!InLayerMask(cam.cullingMask, e->gameObject().layer())) continue;
      const auto& ps = e->particles();
      for (int i = 0; i < e->particleCount(); ++i) {
        const Particle& p = ps[static_cast<size_t>(i)];
        // A lifetime of zero or less counts as fully aged, which also avoids dividing by zero. Age
        // 1.5 of lifetime 2 gives t = 0.75, so a size going from 1 to 3 is 2.5 here.
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const Vec4 c = Lerp(e->startColor, e->endColor, t);
        const float size = glm::mix(e->startSize, e->endSize, t);
        static const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        // The four vertices share the centre and differ only in their corner. They must go round
        // the quad in order, because the index buffer joins them as 0 1 2 and 0 2 3.
        for (const auto& k : corners)
          particleVertices.push_back({p.position.x, p.position.y, p.position.z, k[0], k[1], c.r, c.g, c.b, c.a, size});
      }
    }
    if (particleVertices.empty()) continue;
    const int quads = static_cast<int>(particleVertices.size() / 4);
    // Bound before the indices are grown: the element buffer binding belongs to the bound vertex
    // array, so growing first would change another one's.
    glBindVertexArray(particleVao);
    EnsureQuadIndices(particleIbo, particleIboQuads, quads);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                 particleVertices.data(), GL_STREAM_DRAW);
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(particle.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(particle.cameraUp, 1, glm::value_ptr(up));
    glUniform3fv(particle.cameraPos, 1, glm::value_ptr(camPos));
    glUniform1i(particle.fogMode, env.fogMode);
    // Additive particles fog towards black, since a fog colour would be added to the scene as
    // extra light.
    glUniform3fv(particle.fogColor, 1, glm::value_ptr(additive ? Vec3(0) : env.fogColor));
    glUniform3fv(particle.fogParams, 1, glm::value_ptr(env.fogParams));
    glEnable(GL_BLEND);
    if (additive) {
      // Alpha factors of zero and one leave the target's alpha as it was; only colour is added.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    ++building.drawCalls;
    building.particles += quads;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace zw
