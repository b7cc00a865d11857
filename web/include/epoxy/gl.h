#pragma once
// The browser build's stand-in for the GL loader's header: WebGL2 is
// OpenGL ES 3.0, whose functions emscripten links directly, so there is
// nothing to load. The two version queries answer for that context.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

inline int epoxy_gl_version() { return 30; }
inline bool epoxy_is_desktop_gl() { return false; }

// Named by desktop-only paths (taken when epoxy_is_desktop_gl()).
#ifndef GL_BGRA
#define GL_BGRA GL_BGRA_EXT
#endif
