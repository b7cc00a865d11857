/*
 * Holds the live context's serial in a plain global; serials start at 1, leaving 0 for none.
 */
#include "render/gl_context.h"

namespace zw::gl {
namespace {
uint64_t g_current = 0;
uint64_t g_last = 0;
}  // namespace

uint64_t CurrentContext() { return g_current; }
void SetCurrentContext(uint64_t serial) { g_current = serial; }
uint64_t NextContextSerial() { return ++g_last; }

}  // namespace zw::gl
