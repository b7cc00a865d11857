#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/world.h"
#include "fuzz_entries.h"

namespace zw_fuzz {

namespace {

constexpr int kMaxTemplates = 8;

// One headless engine for the whole run; its assets folder is a private
// temporary folder the inputs are written into. The engine lives until the
// process ends (the render module's statics go before any static object
// made at the first input), and only the folder is removed at exit.
struct SceneRig {
  std::string assets;
  zw::Engine* engine = nullptr;

  SceneRig() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zw-fuzz-scene-XXXXXX").string();
    assets = mkdtemp(tmpl.data());
    std::filesystem::create_directories(assets + "/scenes");
    std::filesystem::create_directories(assets + "/templates");
    // The game's own templates, so scenes built from them load as in the game.
    std::error_code ec;
    std::filesystem::copy(ZW_FUZZ_TEMPLATES, assets + "/templates", ec);
    zw::log::SetConsoleQuiet(true);
    zw::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.assetsDir = assets;
    // Without drawing or sound: the loader and the components' lifecycles
    // are what is tried, many times a second.
    cfg.skipModules = {"render", "audio"};
    engine = new zw::Engine(cfg);
    std::atexit([] {
      std::error_code removeEc;
      std::filesystem::remove_all(Get().assets, removeEc);
    });
  }
  static SceneRig& Get() {
    static SceneRig* rig = new SceneRig;
    return *rig;
  }
};

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int SceneLoad(const uint8_t* data, size_t size) {
  SceneRig& rig = SceneRig::Get();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  int part = -1;
  while (true) {
    size_t cut = input.find("\n%%\n");
    std::string_view text = input.substr(0, cut);
    const std::string path =
        part < 0 ? rig.assets + "/scenes/fuzz.json" : rig.assets + "/templates/t" + std::to_string(part) + ".json";
    WriteText(path, text);
    if (cut == std::string_view::npos || ++part >= kMaxTemplates) break;
    input.remove_prefix(cut + 4);
  }
  // Templates an earlier input wrote and this one does not are removed.
  for (int i = part + 1; i < kMaxTemplates; ++i) {
    std::error_code ec;
    std::filesystem::remove(rig.assets + "/templates/t" + std::to_string(i) + ".json", ec);
  }
  zw::World& world = rig.engine->world();
  world.LoadScene("fuzz");
  rig.engine->RunFrame();
  return 0;
}

}  // namespace zw_fuzz
