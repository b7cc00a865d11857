// Window and GL context: creation, resizing, presenting and shutdown.
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "engine/log.h"
#include "render/driver_pin.h"
#include "render/gl_context.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

// Brings up SDL video, a window and a GL context, keeps the frame image at the window's pixel size
// and copies that image to the window. Start fills in the size, the context and the shader dialect
// before it builds the programs and the image that depend on them. CheckDrawableSize and Present
// then work on that state, and Shutdown takes it down in reverse. Headless runs share the set-up
// but skip resizing and presenting. The flag below is global because the environment variable it
// describes belongs to the whole process and outlasts one renderer.
bool g_setOffscreenDriver = false;  // SDL_VIDEODRIVER was set by us, not by the user

// SDL reads these attributes when the context is created and keeps them afterwards, so each
// attempt sets all three. Returns null when the driver refuses.
SDL_GLContext TryContext(SDL_Window* window, int major, int minor, int profile) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  return SDL_GL_CreateContext(window);
}

}  // namespace

// Each failure logs and returns false, leaving what was already created in the members; Shutdown
// tests each of them, so it copes with a start that stopped halfway.
bool Renderer::Impl::Start(Engine& eng, const EngineDef& config) {
  engine = &eng;
  headless = config.headless;
  assetsDir = config.assetsDir;
  width = config.width > 0 ? config.width : 1280;
  height = config.height > 0 ? config.height : 720;
  eng.platform().SetScreenSize(width, height);

  // Headless runs draw through SDL's offscreen driver (an EGL context with a
  // hidden window), so they need no display.
  if (headless) {
    // A driver chosen by the user is left alone.
    if (!std::getenv("SDL_VIDEODRIVER")) {
      // Must come before SDL_InitSubSystem, which picks the video driver from this variable.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      g_setOffscreenDriver = true;
    }
  } else if (const char* env = std::getenv("SDL_VIDEODRIVER");
             g_setOffscreenDriver && env && std::strcmp(env, "offscreen") == 0) {
    // Without this, a windowed start after a headless one in the same process would inherit the
    // offscreen driver and show nothing.
    unsetenv("SDL_VIDEODRIVER");
    g_setOffscreenDriver = false;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log::Error(std::string("Renderer: no video (SDL: ") + SDL_GetError() + "); running without drawing");
      return false;
    }
    // Set only when this call started video, so that Shutdown leaves alone a subsystem someone
    // else started.
    ownsVideo = true;
  } else if (headless) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") != 0)
      log::Warning(std::string("Renderer: video already started with the '") + driver +
                   "' driver; the headless window is hidden instead");
  }

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // High density: the drawable has the display's own pixels (a browser page's canvas
  // follows the device pixel ratio).
  Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    log::Error(std::string("Renderer: could not create the window (SDL: ") + SDL_GetError() +
               "); running without drawing");
    return false;
  }
  // Desktop GL is tried first, then ES 3.0, which needs the other shader dialect.
  context = TryContext(window, 3, 3, SDL_GL_CONTEXT_PROFILE_CORE);
  if (!context) {
    context = TryContext(window, 3, 0, SDL_GL_CONTEXT_PROFILE_ES);
    dialect = GlslDialect::Es300;
  }
  if (!context) {
    log::Error(std::string("Renderer: could not create an OpenGL 3.3 or OpenGL ES 3.0 context (SDL: ") +
               SDL_GetError() + "); running without drawing");
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  PinGlDriverForLeakChecks();
  // epoxy gives the version as major * 10 + minor, so 33 is 3.3. It asks the current context,
  // hence after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30)) {
    log::Error("Renderer: the OpenGL version is too old (" + std::to_string(epoxy_gl_version()) +
               "); running without drawing");
    return false;
  }
  if (!epoxy_is_desktop_gl()) dialect = GlslDialect::Es300;
  contextSerial = gl::NextContextSerial();
  gl::SetCurrentContext(contextSerial);
  description = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
                reinterpret_cast<const char*>(glGetString(GL_RENDERER));

  if (!headless) {
    eng.platform().SetWindow(window);
    // Any positive count becomes 1: a vSyncCount of 2 still waits for one refresh.
    SDL_GL_SetSwapInterval(eng.platform().vSyncCount() > 0 ? 1 : 0);
    int w = 0, h = 0;
    // The drawable can be larger than the size asked for: 1280x720 at a pixel ratio of 2 gives
    // 2560x1440. Everything sized below uses the result.
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0) {
      width = w;
      height = h;
      eng.platform().SetScreenSize(width, height);
    }
  }

  antiAlias = config.antiAlias;
  softShadows = config.softShadows;
  if (config.renderScale > 0) scaleGovernor.Fix(config.renderScale);
  scaleGovernor.SetScreen(width, height);
  // For 1280x720 this gives 1024, for 2560x1440 it gives 2048. CheckDrawableSize does not work it
  // out again.
  shadowSize = ShadowMapSize(width, height);
  std::string error;
  if (!CreatePrograms(error)) {
    log::Error("Renderer: shaders failed (" + error + "); running without drawing");
    return false;
  }
  if (!screen.Create(width, height, kScreenLayout)) {
    log::Error("Renderer: could not create the " + std::to_string(width) + "x" + std::to_string(height) +
               " frame image; running without drawing");
    return false;
  }
  screen.Bind();
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  log::Info("Renderer: " + description + (headless ? " (headless)" : ""));
  return true;
}

// A zero size, as a minimised window may report, keeps the old image. The stored size changes only
// after Create succeeds, so a failed resize is tried again at the next call.
void Renderer::Impl::CheckDrawableSize() {
  if (headless || !window) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w <= 0 || h <= 0 || (w == width && h == height)) return;
  if (!screen.Create(w, h, kScreenLayout)) return;
  width = w;
  height = h;
  scaleGovernor.SetScreen(w, h);
  if (engine) engine->platform().SetScreenSize(w, h);
}

void Renderer::Impl::Present() {
  if (headless || !window) return;
  const double start = LapSeconds();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The screen image's first row is the top of the picture, the window's
  // the bottom: turned over at the same size, the driver copies the rows as
  // they are.
  const int y0 = screen.topRowFirst() ? h : 0, y1 = h - y0;
  // With the top row first and h = 720, y0 is 720 and y1 is 0, which flips the picture. Filtering
  // is needed only when the window's size differs from the image's.
  glBlitFramebuffer(0, 0, width, height, 0, y0, w, y1, GL_COLOR_BUFFER_BIT,
                    (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(window);
  // Later drawing must go to the frame image again, not to the window's framebuffer bound above.
  screen.Bind();
  // What the screen shows: the time between pictures, in play fed to the
  // render scale (only between pictures of consecutive frames).
  const double now = LapSeconds();
  presentMs = (now - start) * 1000.0;
  presentedAt = now;
  presentIntervalMs = lastPresentSeconds > 0 ? (now - lastPresentSeconds) * 1000.0 : 0;
  // If the last picture was frame 40 and this is 42, the gap covers two frames and would make
  // drawing look slower than it is.
  if (sceneInterval == 1 && lastPresentFrame + 1 == frame && presentIntervalMs > 0)
    scaleGovernor.AddPlayInterval(presentIntervalMs);
  lastPresentSeconds = now;
  lastPresentFrame = frame;
}

// GL objects go while their context still exists, then the context, the window and video. Handles
// are cleared on the way, so a second call does nothing to them.
void Renderer::Impl::Shutdown() {
  if (context) {
    meshes.ReleaseAll();
    textures.clear();
    white.reset();
    screen.Release();
    kept.Release();
    sceneImage.Release();
    composed.Release();
    keptValid = screenShowsLastFrame = false;
    DestroyPrograms();
    gl::SetCurrentContext(0);
    SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (window) {
    // The platform must drop its pointer before the window is destroyed, but only if it still
    // holds this one.
    if (engine && engine->platform().window() == window) engine->platform().SetWindow(nullptr);
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (ownsVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo = false;
  }
  ready = false;
}

}  // namespace zw
