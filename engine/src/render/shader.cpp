/*
 * Turns GLSL bodies into linked GL programs. BuildProgram compiles the vertex stage, then the
 * fragment stage, and links the two; the source of each stage is the dialect's preamble, the
 * defines and the body, in that order. A failure at any step fills the error text, deletes the
 * objects made so far and returns 0. Compiling and linking need a current GL context.
 */
#include "render/shader.h"

#include <epoxy/gl.h>

#include <vector>

namespace zw {

std::string ShaderPreamble(GlslDialect dialect) {
  if (dialect == GlslDialect::Es300) {
    // GLSL wants the version line before anything else, and ES fragment shaders have no default
    // precision for floats.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision mediump sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

namespace {

// The info log of a shader or a program, read with the matching pair of GL
// queries (glGetShaderiv and glGetShaderInfoLog, or the program ones).
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &len);
  // At least one byte, so an empty log still gives a terminated string.
  std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
  getLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

}  // namespace

unsigned CompileShaderStage(unsigned stage, const char* body, GlslDialect dialect, std::string& error,
                            const char* defines) {
  const std::string preamble = ShaderPreamble(dialect);
  // GL joins the parts with nothing between them, so each define must end its own line.
  const char* parts[3] = {preamble.c_str(), defines ? defines : "", body};
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned BuildProgram(const char* vertexBody, const char* fragmentBody, GlslDialect dialect, std::string& error,
                      const char* defines) {
  GLuint vs = CompileShaderStage(GL_VERTEX_SHADER, vertexBody, dialect, error, defines);
  if (!vs) return 0;
  GLuint fs = CompileShaderStage(GL_FRAGMENT_SHADER, fragmentBody, dialect, error, defines);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace zw
