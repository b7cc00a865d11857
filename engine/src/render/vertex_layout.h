#pragma once
// Vertex layouts of interleaved float vertices.
#include <epoxy/gl.h>

#include <initializer_list>

namespace zw {

// Enables attributes 0, 1, 2... of the bound vertex array as consecutive
// floats of the given component counts, in vertices of `stride` bytes.
void SetFloatAttributes(GLsizei stride, std::initializer_list<GLint> sizes);

}  // namespace zw
