#include "audio/alsa_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/log.h"

namespace zw::audio {
namespace {

// libasound's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

// Probing without a card says the same dozens of times: the first lines tell it.
constexpr int kMaxLoggedLines = 12;

void ToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  static int logged = 0;
  if (logged > kMaxLoggedLines) return;
  if (++logged > kMaxLoggedLines) {
    log::FileInfo("audio: ALSA: further messages left out");
    return;
  }
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  log::FileInfo(std::string("audio: ALSA: ") + (function ? function : "") + ": " + text);
}

}  // namespace

void RouteAlsaMessagesToLog() {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept open for the whole run: SDL opens the same library, and the
  // handler is that library's own global setting.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&ToLog);
}

}  // namespace zw::audio
