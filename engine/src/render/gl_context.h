#pragma once
// Which GL context is alive. GPU objects remember the context they were made
// in and only touch GL while that context still exists, so textures that
// outlive the renderer are dropped quietly instead of calling into a dead
// context.
#include <cstdint>

namespace zw::gl {

// Serial number of the live context, 0 when there is none.
uint64_t CurrentContext();
void SetCurrentContext(uint64_t serial);
uint64_t NextContextSerial();

}  // namespace zw::gl
