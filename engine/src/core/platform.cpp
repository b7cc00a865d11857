/*
 * Puts SDL's window, message box, link, display and joystick calls behind one object that also
 * works without a window. Messages and links are recorded before SDL is considered, and headless
 * mode keeps both from reaching it. Display modes fall back to the configured screen size when SDL
 * has none to report.
 */
#include "engine/platform.h"

#include <SDL2/SDL.h>

#include "engine/log.h"

namespace zw {
namespace {
Platform* g_platform = nullptr;
}

// Yields a default-built instance while no current one is set, so the reference is usable before
// SetCurrent or after SetCurrent(nullptr). The pointer is not owned here: it must be cleared
// before its object dies.
Platform& Platform::Get() {
  static Platform fallback;
  return g_platform ? *g_platform : fallback;
}
void Platform::SetCurrent(Platform* p) { g_platform = p; }

Platform::Platform(const PlatformDef& def)
    : headless_(def.headless),
      androidTV_(def.androidTV),
      screenWidth_(def.screenWidth),
      screenHeight_(def.screenHeight) {}

bool Platform::IsAndroidTV() const {
#ifdef __ANDROID__
  // SDL asks the activity's UI mode service for the television mode type.
  if (SDL_IsAndroidTV()) return true;
#endif
  return androidTV_;
}

void Platform::ShowMessageBox(const std::string& title, const std::string& text) {
  shownMessages_.emplace_back(title, text);
  log::Info("Message box: " + title + ": " + text);
  if (!headless_ && window_) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_);
  }
}

bool Platform::OpenURL(const std::string& url) {
  // Recorded ahead of the scheme check, so refused links are listed too.
  openedLinks_.push_back(url);
  // Only web links are handed to the system; anything else could start a program.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    log::Warning("Platform::OpenURL, refused a link that is not http(s): " + url);
    return false;
  }
  if (headless_ || !openLinksForReal_) {
    log::Info("Platform::OpenURL, " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Warning(std::string("Platform::OpenURL, could not open the link: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Platform::SetVSyncCount(int count) {
  vSyncCount_ = count;
  // The swap interval belongs to the current GL context; without one only the count is stored. A
  // count of 2 still gives interval 1.
  if (window_ && SDL_GL_GetCurrentContext()) SDL_GL_SetSwapInterval(count > 0 ? 1 : 0);
}

void Platform::SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight) {
  std::string hint;
  if (landscapeLeft) hint += "LandscapeLeft ";
  if (landscapeRight) hint += "LandscapeRight ";
  if (portrait) hint += "Portrait ";
  if (portraitUpsideDown) hint += "PortraitUpsideDown";
  SDL_SetHint(SDL_HINT_ORIENTATIONS, hint.c_str());
}

void Platform::SetFullScreen(bool full) {
  fullScreen_ = full;
  if (window_) SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::vector<Resolution> Platform::resolutions() const {
  std::vector<Resolution> out;
  if (SDL_WasInit(SDL_INIT_VIDEO) && !headless_) {
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
    }
  }
  // Keeps the list from being empty when headless, when video is not initialised or when every
  // mode query fails.
  if (out.empty()) out.push_back({screenWidth_, screenHeight_, 60});
  return out;
}

std::vector<std::string> Platform::GetJoystickNames() const {
  if (joystickOverride_) return *joystickOverride_;
  std::vector<std::string> names;
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return names;
  int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    const char* name = SDL_JoystickNameForIndex(i);
    // An unnamed device keeps its place as an empty string, so positions still match SDL's device
    // indices.
    names.emplace_back(name ? name : "");
  }
  return names;
}

}  // namespace zw
