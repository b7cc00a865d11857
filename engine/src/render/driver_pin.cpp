// Mesa keeps some memory of its one-time driver setup only in the driver's
// own globals and does not free it when the driver is unloaded, which
// happens whenever the last GL window goes. Once the driver is unmapped the
// leak checker of a sanitizer build can neither see those globals nor name
// the code that allocated, so it reports the memory as a leak of the
// program's ("<unknown module>"), which no suppression can match. In
// sanitizer builds the driver's shared objects are therefore marked never to
// unload: the memory stays referenced, and nothing is reported.
#include "render/driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace zw {

void PinGlDriverForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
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
