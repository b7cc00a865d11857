#pragma once
// Sanitizer builds: keeps the GL driver loaded for the rest of the process
// (see driver_pin.cpp). Does nothing in other builds.
namespace zw {

void PinGlDriverForLeakChecks();
// Whether this build pins the driver: every AddressSanitizer build, GCC's or clang's.
bool GlDriverPinnedForLeakChecks();

}  // namespace zw
