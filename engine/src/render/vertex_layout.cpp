/*
 * Turns a list of component counts into attribute pointers, each starting where the one before it
 * ended: sizes 3, 2 put attribute 1 at byte 12.
 */
#include "render/vertex_layout.h"

#include <cstddef>

namespace zw {

void SetFloatAttributes(GLsizei stride, std::initializer_list<GLint> sizes) {
  GLuint index = 0;
  size_t offset = 0;  // in floats
  for (GLint size : sizes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    ++index;
    offset += static_cast<size_t>(size);
  }
}

}  // namespace zw
