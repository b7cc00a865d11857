// Mesa keeps some memory of its one-time driver setup only in the driver's
// own globals and does not free it when the driver is unloaded, which
// happens whenever the last GL window goes. Once the driver is unmapped the
// leak checker of a sanitizer build can neither see those globals nor name
// the code that allocated, so it reports the memory as a leak of the
// program's ("<unknown module>"), which no suppression can match. In
// sanitizer builds the driver's shared objects are therefore marked never to
// unload: the memory stays referenced, and nothing is reported.
#include "render/driver_pin.h"

// GCC names an AddressSanitizer build with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ZW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZW_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace zw {

bool GlDriverPinnedForLeakChecks() {
#if defined(ZW_ADDRESS_SANITIZER)
  return true;
#else
  return false;
#endif
}

void PinGlDriverForLeakChecks() {
#if defined(ZW_ADDRESS_SANITIZER)
  static const char* const kDriverParts[] = {"_dri.so", "libEGL_mesa", "libGLX_mesa", "libgallium"};
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) -> int {
        const char* name = info->dlpi_name;
        if (!name) return 0;
        for (const char* part : kDriverParts)
          if (std::strstr(name, part)) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            break;
          }
        return 0;
      },
      &names);
  // Loaded already: RTLD_NOLOAD only adds the never-unload flag. The handles
  // are kept open on purpose.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace zw
