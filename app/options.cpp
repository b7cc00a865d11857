/*
 * Turns the command line into a filled Options and gives main two helpers for later: the scene
 * number's file name and the wait at the end of a frame. Values that need strict checks are first
 * taken as plain text and examined one by one after the parse; the first bad one is reported on
 * stderr and ends with status 2. Defaults that depend on other flags are settled last, when those
 * flags have their final values.
 */
#include "options.h"

#include "assets_dir.h"
#include "display.h"

#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <vector>

#include "engine/engine.h"
#include "engine/frame_pacing.h"
#include "engine/log.h"

namespace zw_app {

namespace {
// A variable that is set but empty counts as unset, so the search moves on to the next one. With
// only HOME=/home/a the result is /home/a/.local/share/zabberwick; with none of the three it is a
// folder relative to the working directory.
std::string DefaultDataDir() {
  if (const char* env = std::getenv("ZABBERWICK_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zabberwick";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zabberwick";
  return "zabberwick-data";
}

// A whole number or a decimal read strictly: all of the text, within bounds,
// finite. CLI11's own conversions let "-1" wrap into an unsigned seed and
// "nan" through a range check.
template <class T>
bool ParseBounded(const std::string& text, T min, T max, T& out) {
  const char* end = text.data() + text.size();
  T value{};
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // The p != end test refuses trailing text: "12x" reads as 12 but stops at the x.
  if (ec != std::errc() || p != end || text.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return false;
  }
  if (value < min || value > max) return false;
  // Written only after every check has passed, so a refused text leaves the caller's default in
  // place.
  out = value;
  return true;
}

}  // namespace

int ParseOptions(int argc, char** argv, Options& opt) {
  CLI::App app{"Zabberwick: swipe to toss items into the right places."};
  app.set_version_flag("--version", std::string("zabberwick ") + ZW_VERSION);
  app.footer("Exit status: 0 done, 1 failed (the start scene did not load, a screenshot was not saved), 2 bad command\n"
             "line or a script that cannot be read or fails.\n");
  // Unlike the texts below, size starts with a value, so its check runs on every start. The others
  // stay empty when their flag is absent, which skips their checks and keeps the defaults in
  // Options.
  std::string size = "1280x720";
  std::string fixedDt, seed, frames, renderScale, antiAlias, softShadows;
  // Without flag overrides, a value such as --headless=false is refused: the flag can only switch
  // the mode on.
  app.add_flag("--headless", opt.headless, "run without a window (automatic when there is no display)")
      ->disable_flag_override();
  // A repeated --frames is allowed and the last one wins: --frames 10 --frames 20 runs 20 frames.
  app.add_option("--frames", frames, "stop after N frames, 0 to 2147483647 (0: no limit)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--fixed-dt", fixedDt, "fixed frame time in seconds, 0.0001 to 1 (repeatable runs)");
  app.add_option("--seed", seed, "seed of the game's random source, 0 to 18446744073709551615");
  app.add_option("--data-dir", opt.dataDir, "folder of the store, analytics and log (env ZABBERWICK_DATA_DIR)");
  app.add_option("--assets", opt.assetsDir, "folder the scene files are read from")->check(CLI::ExistingDirectory);
  app.add_option("--scene", opt.scene, "start in this scene (0 is the main scene)")->check(CLI::Range(0, 99));
  app.add_option("--scene-file", opt.sceneFile, "start in the scene file of this name (under assets/scenes)");
  app.add_flag("--tv", opt.tv, "answer as an Android TV box")->disable_flag_override();
  app.add_flag("--test-mode", opt.testMode, "test mode for testers (diagnostics, scene jumps, sound muted)")
      ->disable_flag_override();
  app.add_option("--ads", opt.ads, "rewarded ads: 'test' plays a stand-in ad inside the game, 'none' plays none");
  app.add_option("--size", size, "window or headless screen size, WxH");
  app.add_option("--script", opt.scriptFile, "play the commands of a script file (fixed 1/60 s frames)")
      ->check(CLI::ExistingFile);
  app.add_option("--frame-log", opt.frameLog, "write one line per frame (times, allocations) to this file");
  app.add_option("--record", opt.recordFile,
                 "write the run's input (pointer, touch, keys, controller) as a script that --script replays");
  app.add_option("--final-screenshot", opt.finalScreenshot, "save the last frame drawn as a PNG when the run ends");
  app.add_option("--render-scale", renderScale,
                 "draw the 3D picture at this share of the screen, 0.5 to 1 (default: chosen to keep the frame "
                 "rate in a window, 1 headless)");
  app.add_option("--anti-alias", antiAlias,
                 "smooth the 3D picture's edges: on (default: a pass over the picture), off, or the method: fxaa or msaa");
  app.add_option("--soft-shadows", softShadows, "soft shadow edges: on (default) or off");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help, version or error text. Help and version give 0; CLI11's various
    // error codes all become 2, the status the footer promises.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (!frames.empty() && !ParseBounded<int>(frames, 0, INT32_MAX, opt.frames)) {
    std::fprintf(stderr, "--frames: expected a whole number from 0 to 2147483647, got '%s'\n",
                 zw::log::Excerpt(frames).c_str());
    return 2;
  }
  // A file or folder flag given an empty name would quietly mean "none".
  for (const char* flag : {"--data-dir", "--assets", "--scene-file", "--script", "--frame-log", "--record",
                           "--final-screenshot"}) {
    if (app.count(flag) == 0) continue;
    if (app.get_option(flag)->as<std::string>().empty()) {
      std::fprintf(stderr, "%s: expected a name, got an empty one\n", flag);
      return 2;
    }
  }
  // The text 0.0001 rounds to the same float as the bound, so the smallest value is accepted.
  // Without the flag fixedDt stays 0, which is read as "not set" further down.
  if (!fixedDt.empty() && !ParseBounded(fixedDt, 0.0001f, 1.0f, opt.fixedDt)) {
    std::fprintf(stderr, "--fixed-dt: expected seconds from 0.0001 to 1, got '%s'\n", zw::log::Excerpt(fixedDt).c_str());
    return 2;
  }
  if (!seed.empty() && !ParseBounded<uint64_t>(seed, 0, UINT64_MAX, opt.seed)) {
    std::fprintf(stderr, "--seed: expected a whole number from 0 to 18446744073709551615, got '%s'\n",
                 zw::log::Excerpt(seed).c_str());
    return 2;
  }
  // Tells an explicit --seed 1 from the default 1: main takes the seed stored in a script only
  // when none was given here.
  opt.seedGiven = !seed.empty();
  if (!renderScale.empty() && !ParseBounded(renderScale, 0.5f, 1.0f, opt.renderScale)) {
    std::fprintf(stderr, "--render-scale: expected a share of the screen from 0.5 to 1, got '%s'\n",
                 zw::log::Excerpt(renderScale).c_str());
    return 2;
  }
  if (!antiAlias.empty()) {
    if (antiAlias == "on" || antiAlias == "fxaa") {
      opt.antiAlias = zw::AntiAlias::Fxaa;
    } else if (antiAlias == "msaa") {
      opt.antiAlias = zw::AntiAlias::Msaa;
    } else if (antiAlias == "off") {
      opt.antiAlias = zw::AntiAlias::Off;
    } else {
      std::fprintf(stderr, "--anti-alias: expected 'on', 'off', 'msaa' or 'fxaa', got '%s'\n",
                   zw::log::Excerpt(antiAlias).c_str());
      return 2;
    }
  }
  if (!softShadows.empty()) {
    if (softShadows != "on" && softShadows != "off") {
      std::fprintf(stderr, "--soft-shadows: expected 'on' or 'off', got '%s'\n", zw::log::Excerpt(softShadows).c_str());
      return 2;
    }
    opt.softShadows = softShadows == "on";
  }
  std::smatch m;
  // Five digits at most keep std::stoi below from overflowing, and no sign can slip in. The range
  // is checked separately: 99999x720 matches here but is refused below. The match points into
  // size, so size must stay unchanged until both numbers are read.
  static const std::regex sizeRe("^([0-9]{2,5})x([0-9]{2,5})$");
  if (!std::regex_match(size, m, sizeRe)) {
    std::fprintf(stderr, "--size: expected WxH, for example 1280x720, got '%s'\n%s", zw::log::Excerpt(size).c_str(),
                 app.help().c_str());
    return 2;
  }
  opt.width = std::stoi(m[1]);
  opt.height = std::stoi(m[2]);
  if (opt.width < 16 || opt.height < 16 || opt.width > 16384 || opt.height > 16384) {
    std::fprintf(stderr, "--size: %s is out of range\n", size.c_str());
    return 2;
  }
  if (!opt.ads.empty() && opt.ads != "test" && opt.ads != "none") {
    std::fprintf(stderr, "--ads: expected 'test' or 'none', got '%s'\n", zw::log::Excerpt(opt.ads).c_str());
    return 2;
  }
  if (opt.sceneFile.find('/') != std::string::npos || opt.sceneFile.find("..") != std::string::npos) {
    std::fprintf(stderr, "--scene-file: a scene name, not a path: '%s'\n", zw::log::Excerpt(opt.sceneFile).c_str());
    return 2;
  }
  // An empty name on the command line has already been refused, so empty here means the flag was
  // absent.
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
  if (opt.assetsDir.empty()) opt.assetsDir = DefaultAssetsDir();
  // Must come before the headless tests below: a run that turns headless here also gets render
  // scale 1 and, without a script, the frame limit.
  if (!opt.headless && !HasDisplay()) opt.headless = true;
  // Headless pictures stay comparable run to run: the full scale unless asked.
  if (opt.headless && opt.renderScale == 0) opt.renderScale = 1;
  // Scripts and recordings run on fixed frames, so that they play back the same.
  if ((!opt.scriptFile.empty() || !opt.recordFile.empty()) && opt.fixedDt <= 0) opt.fixedDt = 1.0f / 60.0f;
  // 300 frames are five seconds at 60 a second. Recording alone does not lift this limit; a script
  // does, since it ends the run itself.
  if (opt.headless && opt.scriptFile.empty() && opt.frames == 0) {
    // Without a display and without a script: a few seconds of the main loop.
    opt.frames = 300;
  }
  // Negative because main takes 0 and above as an exit status and stops.
  return -1;
}

// The zero is a fixed part of the name, not padding: 7 gives Level_07 and 12 gives Level_012.
std::string SceneFileName(int scene) { return scene == 0 ? "Level_Main" : "Level_0" + std::to_string(scene); }

// The wait counts from the frame's start, not from this call, so the work already done is part of
// it: at 60 fps a frame that took 5 ms has about 11.7 ms left.
void PaceFrame(zw::Engine& engine, uint64_t frameStartCounter) {
  // Both conditions are needed: fixed frames in a window are still paced so they can be watched,
  // and a headless run without fixed frames keeps to real time.
  if (engine.time().fixedFrameMode() && engine.config().headless) return;  // as fast as possible
  int fps = engine.platform().targetFrameRate();
  // A target of zero or less would make the division below meaningless, so 60 stands in for it.
  if (fps <= 0) fps = 60;
  zw::WaitUntil(frameStartCounter, 1.0 / fps);
}

}  // namespace zw_app
