#pragma once
// Platform services: message boxes, links, quitting, frame rate and vertical
// sync, orientation and full screen, joysticks and display modes, and the
// device family questions the game asks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace zw {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};

struct PlatformDef {
  bool headless = true;
  bool androidTV = false;  // answer as an Android TV box
  int screenWidth = 1280;
  int screenHeight = 720;
};

class Platform {
 public:
  explicit Platform(const PlatformDef& def = {});

  // A modal message box (SDL's when there is a window, else a log line).
  void ShowMessageBox(const std::string& title, const std::string& text);
  // Opens a link in the user's browser; false when it could not.
  bool OpenURL(const std::string& url);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void ClearQuit() { quitRequested_ = false; }

  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetVSyncCount(int count);
  int vSyncCount() const { return vSyncCount_; }

  void SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }
  ScreenOrientation orientation() const { return orientation_; }
  void SetFullScreen(bool full);
  bool fullScreen() const { return fullScreen_; }
  void ToggleFullScreen() { SetFullScreen(!fullScreen_); }

  // Screen size in pixels (the window's drawable size, or the headless size).
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }
  std::vector<Resolution> resolutions() const;

  // Names of the connected joysticks (entries may be empty strings).
  std::vector<std::string> GetJoystickNames() const;
  // Tests and scripts replace the list.
  void SetJoystickNamesOverride(std::optional<std::vector<std::string>> names) { joystickOverride_ = std::move(names); }

  bool headless() const { return headless_; }
  // True only on an Android TV box, or when forced by the --tv flag.
  bool IsAndroidTV() const;
  bool IsTvOS() const { return false; }
  void SetWindow(SDL_Window* window) { window_ = window; }
  SDL_Window* window() const { return window_; }

  // Message boxes shown headless (also recorded with a window), for tests.
  const std::vector<std::pair<std::string, std::string>>& shownMessages() const { return shownMessages_; }
  // Links opened, for tests.
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }
  void SetOpenLinksForReal(bool real) { openLinksForReal_ = real; }

  static Platform& Get();
  static void SetCurrent(Platform* p);

 private:
  bool headless_;
  bool androidTV_;
  int screenWidth_;
  int screenHeight_;
  bool quitRequested_ = false;
  int targetFrameRate_ = -1;
  int vSyncCount_ = 0;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  bool fullScreen_ = false;
  bool openLinksForReal_ = true;
  SDL_Window* window_ = nullptr;
  std::optional<std::vector<std::string>> joystickOverride_;
  std::vector<std::pair<std::string, std::string>> shownMessages_;
  std::vector<std::string> openedLinks_;
};

}  // namespace zw
