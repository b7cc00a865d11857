#pragma once
// GLSL bodies of the renderer's programs (no version line: see shader.h).
namespace zw {

enum class ShaderId { Lit, Depth, Sky, Overlay, Particle, Post, Count };

struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

const ShaderSource& GetShaderSource(ShaderId id);

// Most point, spot or extra directional lights per object.
inline constexpr int kMaxExtraLights = 4;

}  // namespace zw
