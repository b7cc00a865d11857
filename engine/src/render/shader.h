#pragma once
// Shader programs from one GLSL body for both dialects: the version line (and
// for OpenGL ES the precision lines) is put in front when compiling.
#include <string>

namespace zw {

enum class GlslDialect { Core330, Es300 };

std::string ShaderPreamble(GlslDialect dialect);
// Compiles one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); 0 and an error
// text on failure. `defines` (#define lines) go between the preamble and the body.
unsigned CompileShaderStage(unsigned stage, const char* body, GlslDialect dialect, std::string& error,
                            const char* defines = "");
// Compiles and links a program; 0 and an error text on failure.
unsigned BuildProgram(const char* vertexBody, const char* fragmentBody, GlslDialect dialect, std::string& error,
                      const char* defines = "");

}  // namespace zw
