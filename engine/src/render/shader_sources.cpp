/*
 * Supplies the GLSL text of the renderer's programs, each as a vertex and fragment body handed out
 * by GetShaderSource. The bodies are templates: features are switched by macros that must be
 * defined ahead of the text, which is what the `defines` argument in shader.h is for. Lit and
 * particle fragments are strings joined at start-up around one common fog block, so a change to
 * the fog reaches both; the other bodies are plain literals. A vertex body and its fragment
 * partner must agree on the names and types of what passes between them, and attribute locations
 * must match the vertex layouts set up by the drawing code.
 */
#include "render/shader_sources.h"

#include <string>

namespace zw {
namespace {

// Shared by the lit and particle programs: fog mode 0 none, 1 linear,
// 2 exponential, 3 exponential squared; uFogParams: start, end, density. A
// program compiled with ZW_FOG set takes the mode as a constant, so the
// compiler drops the other branches (a software rasteriser would otherwise
// run every branch for every pixel).
#define ZW_FOG_GLSL                                                              \
  "#ifdef ZW_FOG\n"                                                              \
  "const int kFogMode = ZW_FOG;\n"                                               \
  "#else\n"                                                                      \
  "uniform int uFogMode;\n"                                                      \
  "#define kFogMode uFogMode\n"                                                  \
  "#endif\n"                                                                     \
  "uniform vec3 uFogColor;\n"                                                    \
  "uniform vec3 uFogParams;\n"                                                   \
  "vec3 ApplyFog(vec3 rgb, float dist) {\n"                                      \
  "  if (kFogMode == 0) return rgb;\n"                                           \
  "  float f;\n"                                                                 \
  "  if (kFogMode == 1) {\n"                                                     \
  "    f = (uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 0.0001);\n"  \
  "  } else if (kFogMode == 2) {\n"                                              \
  "    f = exp(-uFogParams.z * dist);\n"                                         \
  "  } else {\n"                                                                 \
  "    float e = uFogParams.z * dist;\n"                                         \
  "    f = exp(-e * e);\n"                                                       \
  "  }\n"                                                                        \
  "  return mix(uFogColor, rgb, clamp(f, 0.0, 1.0));\n"                          \
  "}\n"

// A matrix attribute takes one location per column, so aModel fills 3 to 6 and aNormalMatrix 7 to
// 9; the next free location is 10. The normal is left unnormalised because interpolation would
// change its length anyway, and the fragment stage normalises it. ShadowFactor compares vShadowPos
// with 0 and 1 directly, so uShadowMatrix must already map into 0..1 rather than clip space's
// -1..1. uUVTransform holds scale in xy and offset in zw: UV (0.5, 0.5) with (2, 2, 0.25, 0)
// becomes (1.25, 1.0).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
// Per object: an instanced draw reads them from the instance buffer, a
// single draw sets them as constant attribute values.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uUVTransform;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec3 vShadowPos;  // the sun's map is an orthographic projection: no divide
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = aNormalMatrix * aNormal;
  vUV = aUV * uUVTransform.xy + uUVTransform.zw;
  vShadowPos = (uShadowMatrix * world).xyz;
  gl_Position = uViewProj * world;
}
)";

// The lit program is compiled per combination of features (see
// LitVariantKey): ZW_TEXTURE, ZW_LIT, ZW_SHADOW, ZW_SOFT_SHADOW, ZW_SPECULAR (0 or 1),
// ZW_LIGHTS (extra lights, 0 to 4) and ZW_FOG (the fog mode). Without them
// it compiles as the plainest variant.
const std::string kLitFragment = std::string(R"(
#ifndef ZW_TEXTURE
#define ZW_TEXTURE 0
#endif
#ifndef ZW_LIT
#define ZW_LIT 0
#endif
#ifndef ZW_SHADOW
#define ZW_SHADOW 0
#endif
#ifndef ZW_SPECULAR
#define ZW_SPECULAR 0
#endif
#ifndef ZW_LIGHTS
#define ZW_LIGHTS 0
#endif
#ifndef ZW_SOFT_SHADOW
#define ZW_SOFT_SHADOW 0
#endif
in vec3 vWorldPos;
in vec3 vNormal;
#if ZW_TEXTURE
in vec2 vUV;
#endif
#if ZW_SHADOW
in vec3 vShadowPos;
#endif
out vec4 fragColor;
uniform vec4 uColor;
uniform int uGreyscale;
uniform int uFlipV;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
#if ZW_LIGHTS > 0
uniform vec4 uLightPosition[ZW_LIGHTS];
uniform vec3 uLightColor[ZW_LIGHTS];
uniform vec4 uLightSpot[ZW_LIGHTS];
uniform vec2 uLightParams[ZW_LIGHTS];
#endif
uniform float uSpecular;
uniform float uShininess;
)") + ZW_FOG_GLSL + R"(
#if ZW_SHADOW
uniform float uShadowTexel;  // one texel of the map
// Each hardware-compared tap blends the four nearest comparisons (2x2
// percentage-closer filtering); the soft variant takes four such taps a
// texel around the point, a 4x4 tent that turns the stair steps of the map's
// texels into an even edge about three texels wide.
float ShadowFactor(vec3 n, vec3 l) {
  vec3 p = vShadowPos;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, l), 0.0, 1.0);
#if ZW_SOFT_SHADOW
  float z = p.z - uShadowBias * (2.0 + 5.0 * slope);
  float o = uShadowTexel;
  float lit = texture(uShadowMap, vec3(p.x - o, p.y - o, z)) + texture(uShadowMap, vec3(p.x + o, p.y - o, z)) +
              texture(uShadowMap, vec3(p.x - o, p.y + o, z)) + texture(uShadowMap, vec3(p.x + o, p.y + o, z));
  return mix(1.0, lit * 0.25, uShadowStrength);
#else
  float z = p.z - uShadowBias * (1.0 + 3.0 * slope);
  return mix(1.0, texture(uShadowMap, vec3(p.xy, z)), uShadowStrength);
#endif
}
#endif

vec3 Shade(vec3 n, vec3 v, vec3 l, vec3 color) {
  float ndl = max(dot(n, l), 0.0);
  vec3 result = color * ndl;
#if ZW_SPECULAR
  if (ndl > 0.0) {
    vec3 h = normalize(l + v);
    result += color * (uSpecular * pow(max(dot(n, h), 0.0), uShininess));
  }
#endif
  return result;
}

void main() {
  vec4 base = uColor;
#if ZW_TEXTURE
  vec2 uv = uFlipV != 0 ? vUV : vec2(vUV.x, 1.0 - vUV.y);
  base *= texture(uTexture, uv);
#endif
  vec3 rgb = base.rgb;
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
#if ZW_LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = toCamera / max(distance, 0.000001);
  vec3 light = uAmbient;
#if ZW_SHADOW
  light += Shade(n, v, uSunDirection, uSunColor) * ShadowFactor(n, uSunDirection);
#else
  light += Shade(n, v, uSunDirection, uSunColor);
#endif
#if ZW_LIGHTS > 0
  for (int i = 0; i < ZW_LIGHTS; ++i) {
    vec3 l = uLightPosition[i].xyz;
    float atten = 1.0;
    if (uLightPosition[i].w > 0.5) {
      vec3 d = uLightPosition[i].xyz - vWorldPos;
      float dist2 = dot(d, d);
      l = d * inversesqrt(max(dist2, 0.000001));
      float f = clamp(1.0 - dist2 * uLightParams[i].x, 0.0, 1.0);
      atten = f * f;
      if (uLightSpot[i].w > -1.5) {
        atten *= smoothstep(uLightSpot[i].w, uLightParams[i].y, dot(-l, uLightSpot[i].xyz));
      }
    }
    light += Shade(n, v, l, uLightColor[i]) * atten;
  }
#endif
  rgb *= light;
#endif
  if (uGreyscale != 0) rgb = vec3(dot(rgb, vec3(0.299, 0.587, 0.114)));
  rgb = ApplyFog(rgb, distance);
  fragColor = vec4(rgb, base.a);
}
)";

// Position stays at location 0 as a vec3, as in the lit program, so the same vertex data can feed
// both. Here the whole transform arrives as one matrix uniform, which has to be set again for each
// object. Its rounding can differ from the lit program's two-step product, so depths from the two
// programs should not be expected to match exactly.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMVP;
void main() {
  gl_Position = uMVP * vec4(aPosition, 1.0);
}
)";

// Depth comes from the rasteriser, as nothing here writes gl_FragDepth; the white output only
// matters if a colour target is attached. There is no texture lookup or discard, so a cut-out
// texture still gives a solid outline.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
}
)";

// A triangle covering the viewport. The gradient follows the elevation of
// the view direction (bottom colour at and below the horizon, top colour from
// about 37 degrees up); where every pixel looks the same way (orthographic
// cameras) it runs from the bottom of the viewport to the top instead.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = p * 2.0 - 1.0;
  // From the near to the far plane: affine across the screen, so it can be
  // interpolated and normalised per pixel.
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// The ray is normalised per pixel because interpolation alters its length; dir.y is then the sine
// of the elevation, with world y as up. Dividing by 0.6 and clamping gives t, and the cubic eases
// both ends: dir.y 0.15 gives t 0.25 and a mix of about 0.16, while dir.y 0.3 gives exactly one
// half. uNdcUp must be 1 or -1 and affects only the branch that runs by viewport height.
const char* kSkyFragment = R"(
in vec2 vNdc;
in vec3 vRay;
out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform int uByElevation;
uniform float uNdcUp;  // -1 where the picture is drawn turned over
void main() {
  float t;
  if (uByElevation != 0) {
    vec3 dir = normalize(vRay);
    t = clamp(dir.y / 0.6, 0.0, 1.0);
  } else {
    t = clamp(vNdc.y * uNdcUp * 0.5 + 0.5, 0.0, 1.0);
  }
  fragColor = mix(uBottom, uTop, t * t * (3.0 - 2.0 * t));
}
)";

// For an 800 by 600 target with an upright picture, uPixelToClip is (2/800, -2/600, -1, 1): pixel
// (0, 0) lands at (-1, 1), the top left, and (400, 300) at the centre. All vertices get depth 0,
// so the shader does no layering of its own. Grey is a vertex attribute, which lets grey and
// coloured shapes share a draw; give all corners of a shape the same value, as it is interpolated
// and then cut at 0.5.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGrey;
// From pixels (y running down) to clip space: scale and offset.
uniform vec4 uPixelToClip;
out vec2 vUV;
out vec4 vColor;
out float vGrey;
void main() {
  vUV = aUV;
  vColor = aColor;
  vGrey = aGrey;
  gl_Position = vec4(aPosition * uPixelToClip.xy + uPixelToClip.zw, 0.0, 1.0);
}
)";

// The texture always multiplies the vertex colour, so a plain coloured shape needs a white texel
// bound. Grey is worked out after the tint, so the tint's hue goes too: pure red ends as 0.299 in
// all three channels. The weights add up to 1, which keeps white white, and alpha is left alone.
const char* kOverlayFragment = R"(
in vec2 vUV;
in vec4 vColor;
in float vGrey;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
  vec4 c = vColor * texture(uTexture, vUV);
  if (vGrey > 0.5) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  fragColor = c;
}
)";

// Builds a quad that faces the camera by stepping from the centre along the camera's right and up
// axes, which must be unit length for aSize to be the full width. Corners are expected at -1 and
// 1: with size 2, corner (1, 1) moves one unit right and one up. The fragment stage measures its
// disc in the same corner units, so another corner range would change the visible shape.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSize;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
  vec3 p = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5);
  vCorner = aCorner;
  vColor = aColor;
  vWorldPos = p;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Draws a soft disc inside the quad: full alpha out to radius 0.5, half at 0.75, none from 1.0, so
// the quad's corners at about 1.41 are dropped. The discard cuts alpha below one 8-bit step
// (1/255, about 0.0039), sparing blending and depth writes for invisible pixels. Fog changes the
// colour but not the alpha. The fog block opens with a preprocessor line, so the text before it
// must end in a newline.
const std::string kParticleFragment = std::string(R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorldPos;
out vec4 fragColor;
uniform vec3 uCameraPos;
)") + ZW_FOG_GLSL + R"(
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(ApplyFog(vColor.rgb, length(uCameraPos - vWorldPos)), a);
}
)";

// The 3D picture onto the screen image: a triangle covering the screen that
// samples the scene image (drawn at the render scale) with a bilinear filter.
// ZW_FXAA 1 smooths its edges on the way (fast approximate anti-aliasing at
// the scene image's own resolution): where the four diagonal neighbours and
// the centre differ in brightness, the pixel is blended along the edge
// (seven taps a pixel).
const char* kPostVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The UV comes from gl_FragCoord, so the viewport must start at the target's origin. Take an
// upright edge, left neighbours 0, right neighbours and centre 1: the range 1 passes the threshold
// 0.125, dir is (0, -2), reduce 0.0625 and scale 16. The result -32 is clamped to -8 texels, and a
// sixth of it puts the two taps about 1.33 texels up and down the edge. The 1/128 floor keeps the
// divisor above zero, and the 0.0312 floor takes over where the brightest sample is below about
// 0.25.
const char* kPostFragment = R"(
#ifndef ZW_FXAA
#define ZW_FXAA 0
#endif
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uPixelToUV;  // 1 / the screen image's size
uniform vec2 uTexel;      // 1 / the scene image's size
#if ZW_FXAA
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
#endif
void main() {
  vec2 uv = gl_FragCoord.xy * uPixelToUV;
  vec3 centre = texture(uScene, uv).rgb;
#if ZW_FXAA
  float lNW = Luma(texture(uScene, uv + vec2(-1.0, -1.0) * uTexel).rgb);
  float lNE = Luma(texture(uScene, uv + vec2(1.0, -1.0) * uTexel).rgb);
  float lSW = Luma(texture(uScene, uv + vec2(-1.0, 1.0) * uTexel).rgb);
  float lSE = Luma(texture(uScene, uv + vec2(1.0, 1.0) * uTexel).rgb);
  float lM = Luma(centre);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  // Flat areas (most of the picture) keep their colour.
  if (lMax - lMin >= max(0.0312, lMax * 0.125)) {
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 * 0.125), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, -8.0, 8.0) * uTexel;
    // Two bilinear taps along the edge (a software rasteriser shades both
    // sides of a branch, so each tap costs every pixel: two, not four).
    centre = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb + texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
  }
#endif
  fragColor = vec4(centre, 1.0);
}
)";

}  // namespace

// The reference points into a table that lives until the program ends, so callers may keep it and
// must not free its strings. ShaderId::Count is not a valid argument.
const ShaderSource& GetShaderSource(ShaderId id) {
  // Built on the first call, when it takes c_str() pointers from the two joined strings. That call
  // must therefore come after this file's globals are constructed, not from another file's static
  // initialiser, and those strings must stay unmodified.
  static const ShaderSource sources[] = {
      {"lit", kLitVertex, kLitFragment.c_str()},
      {"depth", kDepthVertex, kDepthFragment},
      {"sky", kSkyVertex, kSkyFragment},
      {"overlay", kOverlayVertex, kOverlayFragment},
      {"particle", kParticleVertex, kParticleFragment.c_str()},
      {"post", kPostVertex, kPostFragment},
  };
  // Count comes last in the enum, so it equals the number of real ids, and an id added without a
  // row stops the build. Only the number is checked: rows must be kept in enum order by hand.
  static_assert(sizeof(sources) / sizeof(sources[0]) == static_cast<int>(ShaderId::Count));
  // The id is used directly as the row index, with no range check: Sky has value 2 and picks the
  // third row.
  return sources[static_cast<int>(id)];
}

}  // namespace zw
