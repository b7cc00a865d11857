// The lit program's variants: one compiled program per combination of the
// features an object needs, so that the shader holds no branch on a uniform.
// A software rasteriser runs both sides of such a branch for every pixel;
// a variant with its features fixed costs about half as much per pixel.
#include <algorithm>
#include <string>

#include "engine/log.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

// Packs the features a draw needs into a bit key, turns the key into #define lines for the shader
// source, and compiles and stores a program the first time its key is requested. LitVariantKey and
// LitVariantDefines share the layout below, so fields must not overlap: lights take bits 4 to 6,
// fog bits 7 and 8. LitVariant supplies the program, then UseLitVariant binds it and uploads the
// pass-wide values at most once per pass serial. litPass and litPassSerial must therefore be set
// before a pass's first draw.
constexpr uint32_t kTexture = 1u << 0;
constexpr uint32_t kLit = 1u << 1;
constexpr uint32_t kShadow = 1u << 2;
constexpr uint32_t kSpecular = 1u << 3;
constexpr int kLightsShift = 4;  // 3 bits
constexpr int kFogShift = 7;     // 2 bits
constexpr uint32_t kSoftShadow = 1u << 9;

}  // namespace

// Settings without effect are dropped so that equal shaders share a key: shadow, specular and
// lights count only when lit, soft shadow only with shadow. Texture, lit, soft shadow, no lights
// and fog 2 give 1 + 2 + 4 + 512 + 256 = 775; the same request unlit gives 257.
uint32_t LitVariantKey(bool texture, bool lit, bool shadow, bool specular, int lights, int fogMode, bool softShadow) {
  uint32_t key = texture ? kTexture : 0u;
  if (lit) {
    key |= kLit;
    if (shadow) key |= softShadow ? kShadow | kSoftShadow : kShadow;
    if (specular) key |= kSpecular;
    // The field has three bits, so kMaxExtraLights may not exceed 7 or the count would spill into
    // the fog bits.
    key |= static_cast<uint32_t>(std::clamp(lights, 0, kMaxExtraLights)) << kLightsShift;
  }
  key |= static_cast<uint32_t>(std::clamp(fogMode, 0, 3)) << kFogShift;
  return key;
}

std::string LitVariantDefines(uint32_t key) {
  std::string d;
  d += "#define ZW_TEXTURE " + std::to_string((key & kTexture) ? 1 : 0) + "\n";
  d += "#define ZW_LIT " + std::to_string((key & kLit) ? 1 : 0) + "\n";
  d += "#define ZW_SHADOW " + std::to_string((key & kShadow) ? 1 : 0) + "\n";
  d += "#define ZW_SOFT_SHADOW " + std::to_string((key & kSoftShadow) ? 1 : 0) + "\n";
  d += "#define ZW_SPECULAR " + std::to_string((key & kSpecular) ? 1 : 0) + "\n";
  d += "#define ZW_LIGHTS " + std::to_string((key >> kLightsShift) & 7u) + "\n";
  d += "#define ZW_FOG " + std::to_string((key >> kFogShift) & 3u) + "\n";
  return d;
}

LitProgram* Renderer::Impl::LitVariant(uint32_t key) {
  auto found = litVariants.find(key);
  if (found != litVariants.end()) return found->second.id ? &found->second : nullptr;

  // The entry exists before compiling, so a failed variant stays stored with id 0: later requests
  // get nullptr at once, without another compile or log line.
  LitProgram& p = litVariants[key];
  const ShaderSource& s = GetShaderSource(ShaderId::Lit);
  std::string error;
  p.id = BuildProgram(s.vertex, s.fragment, dialect, error, LitVariantDefines(key).c_str());
  ++building.programsCompiled;
  if (!p.id) {
    log::Error("Renderer: the lit program variant " + std::to_string(key) + " does not compile; objects needing it are not drawn: " + error);
    return nullptr;
  }
// A uniform that a variant does not use gets location -1, which the glUniform calls silently
// ignore, so one list serves all variants.
#define ZW_LOC(field, name) p.field = glGetUniformLocation(p.id, name)
  ZW_LOC(viewProj, "uViewProj");
  ZW_LOC(shadowMatrix, "uShadowMatrix");
  ZW_LOC(uvTransform, "uUVTransform");
  ZW_LOC(color, "uColor");
  ZW_LOC(greyscale, "uGreyscale");
  ZW_LOC(flipV, "uFlipV");
  ZW_LOC(texture, "uTexture");
  ZW_LOC(ambient, "uAmbient");
  ZW_LOC(cameraPos, "uCameraPos");
  ZW_LOC(sunDirection, "uSunDirection");
  ZW_LOC(sunColor, "uSunColor");
  ZW_LOC(shadowStrength, "uShadowStrength");
  ZW_LOC(shadowBias, "uShadowBias");
  ZW_LOC(shadowTexel, "uShadowTexel");
  ZW_LOC(shadowMap, "uShadowMap");
  ZW_LOC(lightPosition, "uLightPosition");
  ZW_LOC(lightColor, "uLightColor");
  ZW_LOC(lightSpot, "uLightSpot");
  ZW_LOC(lightParams, "uLightParams");
  ZW_LOC(specular, "uSpecular");
  ZW_LOC(shininess, "uShininess");
  ZW_LOC(fogColor, "uFogColor");
  ZW_LOC(fogParams, "uFogParams");
#undef ZW_LOC
  // Texture units: 0 the material's image, 1 the shadow map.
  GLint current = 0;
  // glUniform1i acts on the bound program, so the caller's program is remembered and bound again
  // afterwards.
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glUseProgram(p.id);
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);
  glUseProgram(static_cast<GLuint>(current));
  return &p;
}

void Renderer::Impl::UseLitVariant(LitProgram& program) {
  glUseProgram(program.id);
  ++building.programSwitches;
  // Uniform values stay in the program object, so a variant used again in the same pass needs no
  // upload. Changing litPass without a new serial would leave such programs with old values.
  // Per-object uniforms such as colour are not set here.
  if (program.pass == litPassSerial) return;
  program.pass = litPassSerial;
  const LitPassValues& v = litPass;
  glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  glUniformMatrix4fv(program.shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.shadowMatrix));
  glUniform3fv(program.ambient, 1, glm::value_ptr(v.ambient));
  glUniform3fv(program.cameraPos, 1, glm::value_ptr(v.cameraPos));
  glUniform3fv(program.sunDirection, 1, glm::value_ptr(v.sunDirection));
  glUniform3fv(program.sunColor, 1, glm::value_ptr(v.sunColor));
  glUniform1f(program.shadowStrength, v.shadowStrength);
  glUniform1f(program.shadowBias, v.shadowBias);
  glUniform1f(program.shadowTexel, v.shadowTexel);
  glUniform3fv(program.fogColor, 1, glm::value_ptr(v.fogColor));
  glUniform3fv(program.fogParams, 1, glm::value_ptr(v.fogParams));
}

void Renderer::Impl::DestroyLitVariants() {
  for (auto& [key, p] : litVariants)
    if (p.id) glDeleteProgram(p.id);
  // Forgets failed variants too, so their next request compiles them again.
  litVariants.clear();
}

}  // namespace zw
